// The main window's side of the import and export dialog.

#include "controls/RzBmpBtn.h"
#include "exchange/core/exchangestores.h"
#include "exchange/dialog/exchangeprogram.h"
#include "exchange/dialog/tfrimportexport.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "main/window/tform1.h"
#include "platform/messageservice.h"
#include "platform/platformservices.h"

namespace vellumite {

// The tree and the message boxes of the main window, as the exchange dialog sees them.
class MainWindowExchange final : public ExchangeProgram
{
public:
    // The window is held by reference, so this object must not outlive the TForm1 it was built
    // from.
    explicit MainWindowExchange(TForm1 &window)
        : m_window(window)
    { }

    // This may be null when the tree has no first node, which is why every caller here checks it.
    BookmarkNode *rootCategory() override { return m_window.tree().firstNode(); }
    qint32 browserCode() const override { return m_window.browserPaths().DefaultBrowser.Tag; }
    void setExchangeRunning(bool running) override { m_window.setTreeBusy(running); }

    void emptyRootCategory() override
    {
        BookmarkNode *root = rootCategory();
        if (!root)
            return;
        // All children are collected before anything is removed and then handed to the model in
        // one call. Removing inside the loop would shift the rows and skip every second child.
        std::vector<BookmarkNode *> children;
        children.reserve(size_t(root->childCount()));
        for (int row = 0; row < root->childCount(); ++row)
            children.push_back(root->child(row));
        m_window.model()->removeNodes(children);
    }

    // The plan is taken by value and each insertion's nodes are moved out of it, so the plan's
    // entries are left empty once the model has them.
    void applyMerge(MergePlan plan) override
    {
        std::vector<BookmarkModel::FolderInsertion> insertions;
        insertions.reserve(plan.size());
        for (MergeInsertion &insertion : plan)
            insertions.push_back({ insertion.parent, std::move(insertion.nodes) });
        m_window.model()->appendToFolders(std::move(insertions));
    }

    void importStoreFinished() override
    {
        m_window.UpdateTreeCounts();
        // Counts are refreshed first, and the root is expanded only if the tree still has one.
        if (BookmarkNode *root = rootCategory())
            m_window.VT()->expand(m_window.model()->indexFromNode(root));
    }

    void showMessage(const QString &text) override
    {
        m_window.messages().information(ApplicationTitle, text);
    }
    void showError(const QString &text) override { m_window.messages().error(ApplicationTitle, text); }

private:
    TForm1 &m_window;
};

void TForm1::createExchangeCommands()
{
    connect(m_toolBarImport, &TRzBmpButton::clicked, this, &TForm1::ToolBarImportClick);
    connect(m_toolBarExport, &TRzBmpButton::clicked, this, &TForm1::ToolBarExportClick);
}

void TForm1::ToolBarImportClick()
{
    showImportExport(0);
}

void TForm1::ToolBarExportClick()
{
    showImportExport(1);
}

void TForm1::showImportExport(int mode)
{
    // Nothing opens without services, while a dialog is already open (m_frImportExport is set), or
    // while the tree is busy.
    if (!m_services || m_frImportExport || isTreeBusy())
        return;
    // program is declared before the dialog, so it is destroyed after it and stays valid for the
    // dialog's whole life.
    MainWindowExchange program(*this);
    // The copied paths are captured by value in the store factory, so later changes to
    // m_browserPaths do not reach a running dialog.
    const BrowserPaths paths = m_browserPaths;
    TfrImportExport dialog(
        paths, *m_services->productVersions, program,
        [paths](StoreFormat format) { return makeExchangeStore(format, paths); }, this);
    m_frImportExport = &dialog;
    // The guard clears the pointer on every exit from this function, so closeSteps never calls
    // waitForRunningStep on a dialog that is gone.
    const auto forget = qScopeGuard([this] { m_frImportExport = nullptr; });
    // Tag carries the mode: 0 from the import button, 1 from the export button.
    dialog.Tag = mode;
    dialog.exec();
}

} // namespace vellumite
