/*
 * Lets the user pick browser stores with check boxes and run an import or export between them and
 * the program. The button builds an ExchangeRequest from the checked rows and hands it to
 * runExchange, with the dialog as the callback object. runBlock runs one step on a worker thread
 * while events keep flowing, and storeStarted and storeFinished start and stop the spinner drawn
 * on a store's row. While m_running is set, the list, the button, the option, closing and Escape
 * are all refused. The delegate paints each row from the item roles set in FormCreate.
 */
#include "exchange/dialog/tfrimportexport.h"

#include "exchange/dialog/exchangeprogram.h"
#include "exchange/dialog/storepictures.h"
#include "main/core/browserdetection.h"
#include "main/widgets/balloonhint.h"
#include "main/widgets/screenfit.h"
#include "main/widgets/workerblock.h"
#include "platform/productversion.h"
#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/titlebar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QtConcurrent>

namespace vellumite {

namespace {

// The fixed height sizeHint gives every row; the text, icon and spinner offsets below assume it.
constexpr int RowHeight = 56;
constexpr QRgb GridLineColour = 0xF2F2E1;

// Draws a row: the check box as the style draws it, the store's title and version line and its icon,
// and the spinner while the row's store is processed.
class StoreRowDelegate final : public QStyledItemDelegate
{
public:
    // Parented to the dialog and reading its list and spinner state while painting, so it must not
    // outlive the dialog. The icons and spinner frames are loaded once.
    explicit StoreRowDelegate(TfrImportExport &dialog)
        : QStyledItemDelegate(&dialog)
        , m_dialog(dialog)
        , m_icons(storeIcons())
        , m_frames(spinnerFrames())
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return { option.rect.width(), RowHeight };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A copy with the text, focus and selection stripped, so the base painting adds no label
        // or selection mark over the custom drawing.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        // White first, so rows that are not current never show the style's own background.
        painter->fillRect(option.rect, Qt::white);
        // The focused list marks its current row, the one Space toggles, from the first show on.
        const QTreeWidget &list = *m_dialog.VTSync1;
        if (list.hasFocus() && index == list.currentIndex()) {
            painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Highlight));
            painter->setPen(QColor(0x8A, 0xC1, 0xFF));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        QStyledItemDelegate::paint(painter, plain, QModelIndex());
        paintCheck(painter, option, index);
        VTSync1DrawNode(painter, option.rect.topLeft(), index);
        VTSync1AfterCellPaint(painter, option.rect.topLeft(), index);
        painter->setPen(QColor(GridLineColour));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }

private:
    void paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem check = option;
        initStyleOption(&check, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, widget);
        check.state &= ~QStyle::State_HasFocus;
        // The style needs State_On or State_Off to draw the box ticked or empty.
        check.state |= check.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }

    void VTSync1DrawNode(QPainter *painter, QPoint origin, const QModelIndex &index) const
    {
        painter->save();
        QFont font = m_dialog.VTSync1->font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        painter->setPen(QColor(0, 0, 0));
        painter->drawText(origin + QPoint(90, 15 + metrics.ascent()),
                          index.data(TfrImportExport::StoreTitleRole).toString());
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawText(origin + QPoint(90, 30 + metrics.ascent()),
                          index.data(TfrImportExport::VersionLineRole).toString());
        const int kind = index.data(TfrImportExport::StoreKindRole).toInt();
        // A kind without an icon is drawn with no icon rather than indexing past the list.
        if (kind >= 0 && kind < int(m_icons.size()))
            painter->drawPixmap(origin + QPoint(35, 4), m_icons[size_t(kind)]);
        painter->restore();
    }

    void VTSync1AfterCellPaint(QPainter *painter, QPoint origin, const QModelIndex &index) const
    {
        const QTreeWidgetItem *item = m_dialog.VTSync1->itemFromIndex(index);
        // The frame index is in range here, because showsSpinner checks it.
        if (item && m_dialog.showsSpinner(*item))
            painter->drawPixmap(origin + QPoint(270, 20), m_frames[size_t(m_dialog.SpinnerFrame)]);
    }

    TfrImportExport &m_dialog;
    std::vector<QPixmap> m_icons;
    std::vector<QPixmap> m_frames;
};

} // namespace

TfrImportExport::TfrImportExport(const BrowserPaths &paths, const ProductVersionReader &versions,
                                 ExchangeProgram &program, StoreFactory stores, QWidget *parent)
    : QDialog(parent)
    , m_program(program)
    , m_storeFactory(std::move(stores))
{
    setObjectName(QStringLiteral("frImportExport"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setTitleBarButtons(*this, TitleBarButtons::CloseOnly);
    // The geometry below uses fixed pixel positions inside this size.
    setFixedSize(321, 224);
    ScreenFit::centreOnParent(*this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    VTSync1 = new QTreeWidget(this);
    VTSync1->setObjectName(QStringLiteral("VTSync1"));
    VTSync1->setGeometry(8, 8, 305, 178);
    VTSync1->setHeaderHidden(true);
    VTSync1->setColumnCount(1);
    VTSync1->setRootIsDecorated(false);
    VTSync1->setUniformRowHeights(true);
    VTSync1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VTSync1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VTSync1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VTSync1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VTSync1->setItemDelegate(new StoreRowDelegate(*this));
    QPalette palette = VTSync1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The focused list shows its selection in a pale blue; an unfocused one shows none.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0xE6, 0xF8, 0xFF));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    VTSync1->setPalette(palette);

    btImportExport = new QPushButton(this);
    btImportExport->setObjectName(QStringLiteral("btImportExport"));
    btImportExport->setGeometry(238, 192, 75, 25);
    btImportExport->setCursor(Qt::PointingHandCursor);
    // Stays disabled until a store is checked; VTSync1Checked enables it.
    btImportExport->setEnabled(false);
    // Enter anywhere in the dialog starts the run once a store is checked.
    makeDefaultButton(*btImportExport);

    cbMergeBookmarks = new QCheckBox(this);
    cbMergeBookmarks->setObjectName(QStringLiteral("cbMergeBookmarks"));
    cbMergeBookmarks->setGeometry(8, 196, 225, 17);
    // Merging is on by default, and unticking it raises the warning in cbMergeBookmarksClick.
    cbMergeBookmarks->setChecked(true);

    setTabOrder(btImportExport, VTSync1);
    setTabOrder(VTSync1, cbMergeBookmarks);

    Timer1 = new QTimer(this);
    // One spinner frame every 75 ms while a store is being processed.
    Timer1->setInterval(75);

    // itemChanged also fires when a check box toggles, so the button follows the number of checked
    // rows.
    connect(VTSync1, &QTreeWidget::itemChanged, this, [this] { VTSync1Checked(); });
    connect(VTSync1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // The disabled list of a running export ignores double-clicks, so the checked stores
        // cannot change mid-run.
        if (VTSync1->isEnabled())
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(cbMergeBookmarks, &QCheckBox::clicked, this, &TfrImportExport::cbMergeBookmarksClick);
    connect(Timer1, &QTimer::timeout, this, &TfrImportExport::Timer1Timer);
    connect(btImportExport, &QPushButton::clicked, this, &TfrImportExport::btImportExportClick);

    FormCreate(paths, versions);
}

TfrImportExport::~TfrImportExport()
{
    // A step still running on the worker must finish before the members it may use are destroyed.
    waitForRunningStep();
}

void TfrImportExport::FormCreate(const BrowserPaths &paths, const ProductVersionReader &versions)
{
    m_firefoxStore = paths.firefoxStore;
    for (const StoreKind kind : { StoreKind::InternetExplorer, StoreKind::Firefox, StoreKind::Opera })
        m_storePaths[int(kind)] = storePath(paths, kind);
    for (const StoreRow &row : storeRows(paths, versions)) {
        auto *item = new QTreeWidgetItem(VTSync1);
        item->setData(0, StoreTitleRole, row.StoreTitle);
        item->setData(0, VersionLineRole, row.VersionLine);
        item->setData(0, StoreKindRole, int(row.kind));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (VTSync1->topLevelItemCount() > 0)
        VTSync1->setCurrentItem(VTSync1->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    // All rows start unchecked, so this leaves the button disabled.
    VTSync1Checked();
}

void TfrImportExport::showEvent(QShowEvent *event)
{
    // Runs on every show, since whether the dialog imports or exports may differ from one show to
    // the next.
    FormShow();
    QDialog::showEvent(event);
}

void TfrImportExport::FormShow()
{
    const QString action = isImport() ? QStringLiteral("Import") : QStringLiteral("Export");
    setWindowTitle(action);
    btImportExport->setText(action);
    cbMergeBookmarks->setText(isImport() ? QStringLiteral("Add bookmarks to program")
                                         : QStringLiteral("Add bookmarks to browsers source"));
}

void TfrImportExport::VTSync1Checked()
{
    // During a run setLocked owns the button state; setLocked(false) calls this again to restore
    // it.
    if (m_running)
        return;
    int ticked = 0;
    for (int row = 0; row < VTSync1->topLevelItemCount(); ++row)
        ticked += VTSync1->topLevelItem(row)->checkState(0) == Qt::Checked ? 1 : 0;
    btImportExport->setEnabled(ticked >= 1);
}

void TfrImportExport::cbMergeBookmarksClick()
{
    // Ticked again, the warning no longer holds.
    if (cbMergeBookmarks->isChecked()) {
        if (m_balloon)
            m_balloon->hideBalloon();
        return;
    }
    // Created only once; m_ownBalloon owns it and m_balloon is the pointer used to show and hide
    // it.
    if (!m_balloon) {
        auto balloon = std::make_unique<BalloonHintWidget>(this);
        m_balloon = balloon.get();
        m_ownBalloon = std::move(balloon);
    }
    const QString text = QStringLiteral("Option is not selected.\r\n")
        + (isImport() ? QStringLiteral("The bookmarks of a program will be overwrite!")
                      : QStringLiteral("The bookmarks of a browser will be overwrite!"));
    m_balloon->showBalloon(cbMergeBookmarks, QPoint(10, 10), BalloonIcon::Warning, QStringLiteral("Warning!"),
                           text, 300);
}

void TfrImportExport::Timer1Timer()
{
    // Wraps around: with 8 frames, frame 7 becomes -1 and then 0, so the frames cycle from 0 to 7.
    if (SpinnerFrame >= SpinnerFrameCount - 1)
        SpinnerFrame = -1;
    ++SpinnerFrame;
    VTSync1->viewport()->update();
}

bool TfrImportExport::showsSpinner(const QTreeWidgetItem &item) const
{
    // Only the checked row whose kind matches timerTag shows the spinner, and only while the timer
    // runs.
    return item.checkState(0) == Qt::Checked && Timer1->isActive() && SpinnerFrame >= 0
        && SpinnerFrame < SpinnerFrameCount && item.data(0, StoreKindRole).toInt() == timerTag;
}

QTreeWidgetItem *TfrImportExport::rowOf(StoreKind kind) const
{
    for (int row = 0; row < VTSync1->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = VTSync1->topLevelItem(row);
        if (item->data(0, StoreKindRole).toInt() == int(kind))
            return item;
    }
    return nullptr;
}

void TfrImportExport::setLocked(bool locked)
{
    // m_running also makes VTSync1Checked, closeEvent, reject and btImportExportClick refuse their
    // work.
    m_running = locked;
    btImportExport->setEnabled(!locked);
    VTSync1->setEnabled(!locked);
    cbMergeBookmarks->setEnabled(!locked);
    if (!locked)
        VTSync1Checked();
}

ExchangeStore *TfrImportExport::storeFor(StoreFormat format)
{
    // One store per format, made on first use and reused afterwards; it stays null without a
    // factory.
    auto &store = m_stores[format];
    if (!store && m_storeFactory)
        store = m_storeFactory(format);
    return store.get();
}

void TfrImportExport::btImportExportClick()
{
    // Guards against re-entry, since input is still dispatched while a step runs.
    if (m_running)
        return;
    // The warning has been read; left up, it would float over the run's messages.
    if (m_balloon)
        m_balloon->hideBalloon();
    setLocked(true);
    m_program.setExchangeRunning(true);
    // Whatever ends the run, the dialog becomes usable again and the spinner stops.
    const auto unlock = qScopeGuard([this] {
        Timer1->stop();
        SpinnerFrame = -1;
        VTSync1->viewport()->update();
        m_program.setExchangeRunning(false);
        setLocked(false);
    });

    ExchangeRequest request;
    request.import = isImport();
    request.mergeOption = cbMergeBookmarks->isChecked();
    // The stores go into the request in list order, one for each checked row.
    for (int row = 0; row < VTSync1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = VTSync1->topLevelItem(row);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const auto kind = StoreKind(item->data(0, StoreKindRole).toInt());
        request.stores.emplace_back(kind, storeFor(storeFormatFor(kind, m_firefoxStore)));
    }
    try {
        runExchange(request, *this);
    } catch (const std::exception &e) {
        showFailure(QString::fromLocal8Bit(e.what()));
    }
}

ExchangeTarget &TfrImportExport::target()
{
    return m_program;
}

StepResult TfrImportExport::runBlock(const std::function<StepResult()> &step)
{
    // Held in m_step so the destructor can wait for it; cleared once the step has finished.
    m_step = QtConcurrent::run(step);
    // User input is dispatched, not held back: held back, a close request or an Escape pressed now would
    // close the dialog as soon as the run ends. The locked dialog refuses them, and the other windows
    // are blocked by the modal dialog.
    const StepResult result = waitForWorker(m_step, InputWhileWaiting::Dispatched);
    m_step = {};
    return result;
}

void TfrImportExport::waitForRunningStep()
{
    if (m_step.isValid())
        m_step.waitForFinished();
}

void TfrImportExport::storeStarted(StoreKind kind)
{
    // Records which row the spinner belongs to before the timer starts driving frames.
    timerTag = int(kind);
    Timer1->start();
}

void TfrImportExport::storeFinished(StoreKind kind)
{
    Timer1->stop();
    SpinnerFrame = -1;
    // Only the finished row is repainted, to clear its spinner.
    if (QTreeWidgetItem *item = rowOf(kind))
        VTSync1->viewport()->update(VTSync1->visualItemRect(item));
}

void TfrImportExport::showDatabaseFailure(const QString &text)
{
    m_program.showMessage(text);
}

void TfrImportExport::showFailure(const QString &text)
{
    m_program.showError(text);
}

void TfrImportExport::closeEvent(QCloseEvent *event)
{
    // A close request during a run is ignored, so the dialog stays open until the run ends.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TfrImportExport::reject()
{
    // Escape calls reject, so refusing it here keeps Escape from closing the dialog during a run.
    if (!m_running)
        QDialog::reject();
}

} // namespace vellumite
