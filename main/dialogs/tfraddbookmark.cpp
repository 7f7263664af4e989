/*
 * Builds and drives the dialog that adds a category or bookmark to the tree behind
 * BookmarkTreeEditor, or edits the focused node. A stacked widget holds one page per kind.
 * prepareAdd or prepareEdit chooses the page and mode through setMode. OKButtonClick then
 * validates the visible page, fills a TBookmark with fillRecord, and either appends it under
 * addTargetParent or updates the focused node before it selects the node and accepts. Warnings go
 * through hBallon, which is the dialog's own balloon unless setBalloonHint replaced it.
 * AddBookmarkDialogs keeps one modeless add dialog that it reuses, and builds a fresh modal dialog
 * for each edit.
 */
#include "main/dialogs/tfraddbookmark.h"

#include "exchange/core/operaentry.h"
#include "main/core/bookmarkedit.h"
#include "main/core/linebreaks.h"
#include "main/widgets/balloonhint.h"
#include "main/widgets/screenfit.h"
#include "main/widgets/storedtextfield.h"
#include "main/widgets/windowfont.h"
#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/titlebar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <optional>

namespace vellumite {

using namespace Qt::StringLiterals;

namespace {

// Width and offset of every warning balloon that warnAt shows.
constexpr int BalloonWidth = 300;
constexpr QPoint BalloonPoint(10, 10);

// The label is placed first, then sized to its text, so its top-left corner stays fixed.
QLabel *label(const QString &text, QWidget *parent, QPoint at)
{
    auto *l = new QLabel(text, parent);
    l->move(at);
    l->adjustSize();
    return l;
}

// The page has no parent here; addWidget on the stacked widget takes ownership of it.
QWidget *page(const QString &name)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(name);
    return sheet;
}

// The label is 94 pixels wide and right-aligned from x 8, so its text ends at x 102, 10 pixels
// left of the priority list at x 112.
QLabel *priorityLabel(const QString &name, QWidget *parent)
{
    QLabel *l = label(u"Priority:"_s, parent, { 8, 216 });
    l->setObjectName(name);
    l->setFixedWidth(94);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent, QRect geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    keepWholeText(*edit);
    return edit;
}

QPlainTextEdit *memo(const QString &name, QWidget *parent, QRect geometry)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus instead of inserting a tab character, which keeps the memo inside the tab
    // order set in buildControls.
    edit->setTabChangesFocus(true);
    QPalette white = edit->palette();
    white.setColor(QPalette::Base, Qt::white);
    edit->setPalette(white);
    return edit;
}

QComboBox *priorityList(const QString &name, QWidget *parent, QPoint at)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems({ u"High"_s, u"Medium"_s, u"Low"_s });
    // Items are High, Medium and Low in that order. Every list starts at the low entry, the same
    // one prepareAdd resets to.
    box->setCurrentIndex(PriorityLowIndex);
    box->setGeometry(at.x(), at.y(), 145, 21);
    return box;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Ctrl+A, with Shift or Alt held too, selects the whole text of a field.
template<typename Field> bool selectAllOnCtrlA(const QKeyEvent *event, Field *field)
{
    // Only the key and the Control flag are tested, so any other modifiers may be held as well.
    // Returning true consumes the event, so the field does not also handle the key.
    if (event->key() != Qt::Key_A || !event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    field->selectAll();
    return true;
}

} // namespace

// Members are built in declaration order. m_ownBalloon comes before hBallon, so hBallon reads a
// balloon that already exists.
TfrAddBookmark::TfrAddBookmark(BookmarkTreeEditor &tree, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_tree(tree)
    , m_ownBalloon(std::make_unique<BalloonHintWidget>(this))
    , hBallon(m_ownBalloon.get())
{
    setObjectName(u"frAddBookmark"_s);
    setTitleBarButtons(*this, TitleBarButtons::CloseOnly);
    setFont(windowFont());
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
    buildControls();
    // The size is fixed after the controls are built and before centring, so the centring uses the
    // final size.
    setFixedSize(291, 305);
    ScreenFit::centreOnParent(*this);
}

// The balloon widget is a child of the dialog; the unique_ptr releases it first.
TfrAddBookmark::~TfrAddBookmark() = default;

void TfrAddBookmark::buildControls()
{
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setGeometry(8, 8, 276, 257);
    PageControl1->setFrameShape(QFrame::StyledPanel);

    TabSheet1 = page(u"TabSheet1"_s);
    label(u"Name:"_s, TabSheet1, { 8, 8 });
    CategName = lineEdit(u"CategName"_s, TabSheet1, { 8, 24, 250, 21 });
    label(u"Comment:"_s, TabSheet1, { 8, 56 });
    ComentDirect = memo(u"ComentDirect"_s, TabSheet1, { 8, 72, 250, 123 });
    lbCatPrior = priorityLabel(u"lbCatPrior"_s, TabSheet1);
    ParentBox = priorityList(u"ParentBox"_s, TabSheet1, { 112, 212 });
    // Page 0 is the category page and page 1 the bookmark page. isCategoryPage compares widgets,
    // not indexes.
    PageControl1->addWidget(TabSheet1);

    TabSheet2 = page(u"TabSheet2"_s);
    label(u"Description:"_s, TabSheet2, { 8, 8 });
    DescrEdit = lineEdit(u"DescrEdit"_s, TabSheet2, { 8, 24, 250, 21 });
    label(u"Link:"_s, TabSheet2, { 8, 56 });
    LinkEdit = lineEdit(u"LinkEdit"_s, TabSheet2, { 8, 72, 250, 21 });
    label(u"Comment:"_s, TabSheet2, { 8, 104 });
    CommentText = memo(u"CommentText"_s, TabSheet2, { 8, 120, 250, 75 });
    lbBookPrior = priorityLabel(u"lbBookPrior"_s, TabSheet2);
    ParentBox1 = priorityList(u"ParentBox1"_s, TabSheet2, { 112, 212 });
    PageControl1->addWidget(TabSheet2);

    OKButton = button(u"OKButton"_s, u"Add"_s, this, { 128, 272, 75, 25 });
    OKButton->setFont(boldWindowFont());
    // Enter in a one-line field or the priority list adds or edits; in a comment it makes a new line.
    makeDefaultButton(*OKButton);
    CloseButton = button(u"CloseButton"_s, u"Close"_s, this, { 208, 272, 75, 25 });

    setTabOrder(CategName, ComentDirect);
    setTabOrder(ComentDirect, ParentBox);
    setTabOrder(DescrEdit, LinkEdit);
    setTabOrder(LinkEdit, CommentText);
    setTabOrder(CommentText, ParentBox1);
    setTabOrder(ParentBox1, OKButton);
    setTabOrder(OKButton, CloseButton);

    // The dialog sees every key first.
    for (QWidget *field : { static_cast<QWidget *>(CategName), static_cast<QWidget *>(ComentDirect),
                            static_cast<QWidget *>(ParentBox), static_cast<QWidget *>(DescrEdit),
                            static_cast<QWidget *>(LinkEdit), static_cast<QWidget *>(CommentText),
                            static_cast<QWidget *>(ParentBox1), static_cast<QWidget *>(OKButton),
                            static_cast<QWidget *>(CloseButton) })
        field->installEventFilter(this);

    // Enter on the default button and a mouse click both arrive through clicked, so both take the
    // same path.
    connect(OKButton, &QPushButton::clicked, this, &TfrAddBookmark::OKButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TfrAddBookmark::CloseButtonClick);
}

bool TfrAddBookmark::isCategoryPage() const
{
    // The visible page alone decides which fields validatePage checks, what fillRecord writes and
    // which field gets the focus on show.
    return PageControl1->currentWidget() == TabSheet1;
}

void TfrAddBookmark::setBalloonHint(BalloonHint *balloon)
{
    // Passing nullptr puts the dialog's own balloon back in use.
    hBallon = balloon ? balloon : m_ownBalloon.get();
}

void TfrAddBookmark::setMode(Mode mode, const QString &caption, QWidget *page)
{
    setWindowTitle(caption);
    m_mode = mode;
    // The button caption follows the mode, so the same dialog reads "Add" or "Edit".
    OKButton->setText(mode == AddMode ? u"Add"_s : u"Edit"_s);
    PageControl1->setCurrentWidget(page);
}

void TfrAddBookmark::prepareAdd(AddKind kind)
{
    // A filled bookmark is prepared like a plain one: the fields are cleared here, and the caller
    // sets them after the dialog is shown.
    switch (kind) {
    case AddKind::Category:
        setMode(AddMode, u"Add category"_s, TabSheet1);
        CategName->clear();
        ComentDirect->clear();
        ParentBox->setCurrentIndex(PriorityLowIndex);
        return;
    case AddKind::Bookmark:
    case AddKind::FilledBookmark:
        setMode(AddMode, u"Add bookmark"_s, TabSheet2);
        DescrEdit->clear();
        LinkEdit->clear();
        CommentText->clear();
        ParentBox1->setCurrentIndex(PriorityLowIndex);
        return;
    }
}

void TfrAddBookmark::prepareEdit(const TBookmark &record)
{
    // The priority index is looked up once and used for whichever page the record needs.
    const int priority = priorityIndexOf(record.PriorityColor);
    if (record.IsCategory) {
        setMode(EditMode, u"Edit category"_s, TabSheet1);
        CategName->setText(record.CategoryName);
        // Comments are stored with CR LF breaks (fillRecord writes them back that way) and are
        // shown with LF breaks, so an edit that changes nothing keeps the stored text.
        ComentDirect->setPlainText(withLfLineBreaks(record.Comment));
        ParentBox->setCurrentIndex(priority);
    } else {
        setMode(EditMode, u"Edit bookmark"_s, TabSheet2);
        DescrEdit->setText(record.Description);
        LinkEdit->setText(record.Link);
        CommentText->setPlainText(withLfLineBreaks(record.Comment));
        ParentBox1->setCurrentIndex(priority);
    }
}

void TfrAddBookmark::warnAt(QWidget *field, const QString &text)
{
    // The balloon points at BalloonPoint inside the given field, so the user sees which field
    // caused the warning.
    hBallon->showBalloon(field, BalloonPoint, BalloonIcon::Warning, u"Warning!"_s, text, BalloonWidth);
}

bool TfrAddBookmark::validatePage()
{
    // Emptiness is tested exactly: a name of blanks passes.
    if (isCategoryPage()) {
        // A category needs only a name; the comment and priority may stay empty. For a bookmark,
        // the description is checked before the link. The first empty field gets the balloon, so
        // at most one warning shows at a time.
        if (CategName->text().isEmpty()) {
            warnAt(CategName, u"The category name is not specified!"_s);
            return false;
        }
        return true;
    }
    if (DescrEdit->text().isEmpty()) {
        warnAt(DescrEdit, u"The name is not specified!"_s);
        return false;
    }
    if (LinkEdit->text().isEmpty()) {
        warnAt(LinkEdit, u"The link is not specified!"_s);
        return false;
    }
    return true;
}

void TfrAddBookmark::fillRecord(TBookmark &record) const
{
    // The other kind's fields are cleared, so a record holds only the fields of its kind. For
    // example, saving a bookmark leaves CategoryName empty even if the record held one before.
    const bool category = isCategoryPage();
    record.CategoryName = category ? CategName->text() : QString();
    record.Description = category ? QString() : DescrEdit->text();
    record.Link = category ? QString() : LinkEdit->text();
    record.Comment = withCrLfLineBreaks((category ? ComentDirect : CommentText)->toPlainText());
    // Whatever the node's origin: a block an export stored in it must follow the edit.
    if (!record.OperaBlock.isEmpty())
        record.OperaBlock = RebuildOperaBlock(record.OperaBlock, record.name(), record.Comment, record.Link);
    // Every node saved through this dialog is marked editable.
    record.Editable = true;
    record.IsCategory = category;
    if (category) {
        // A category always gets the folder image and the category link state, whatever it held
        // before.
        record.ImageIndex = FolderImageIndex;
        record.LinkState = LinkCategory;
    } else {
        // A bookmark takes the tree's current browser icon. Its link state is reset to "not
        // verified" only when it is added. An edit keeps the state copied from the node, so a
        // checked link stays checked.
        record.ImageIndex = m_tree.browserCode();
        if (m_mode == AddMode)
            record.LinkState = LinkNotVerified;
    }
    // The colour is replaced only when the list's index maps to a colour. Otherwise the record
    // keeps the colour it already had: the node's colour on an edit, the default one on an add.
    if (const std::optional<Colour> colour
        = priorityColourAt((category ? ParentBox : ParentBox1)->currentIndex()))
        record.PriorityColor = *colour;
}

void TfrAddBookmark::OKButtonClick()
{
    // The save at exit owns the tree while its worker block runs.
    if (!m_tree.isTreeAvailable() || !validatePage())
        return;

    BookmarkNode *target = nullptr;
    if (m_mode == AddMode) {
        // The parent is found before the record is filled. If there is none, the dialog stays open
        // and nothing changes in the tree.
        BookmarkNode *parent = addTargetParent(m_tree.tree(), m_tree.focusedNode());
        if (!parent) {
            // Keep the dialog and what the user typed rather than pretend the node was added.
            warnAt(OKButton, u"There is no category to add to!"_s);
            return;
        }
        // A new record starts empty, so it holds no export block and fillRecord does not rebuild
        // one.
        TBookmark record;
        fillRecord(record);
        target = m_tree.appendNode(*parent, std::move(record));
    } else {
        target = m_tree.focusedNode();
        // The root category is never edited.
        if (target && target != m_tree.tree().firstNode()) {
            // The record is copied from the node, so fields the dialog does not show (export
            // block, link state) carry over into the update.
            TBookmark record = target->record;
            fillRecord(record);
            m_tree.updateNode(*target, std::move(record));
        } else {
            // With no focus or with the root focused, nothing is updated, yet the dialog still
            // selects and closes.
            target = nullptr;
        }
    }
    m_tree.selectOnly(target);
    // The balloon is hidden before closing so that a warning does not stay on screen after the
    // dialog.
    hBallon->hideBalloon();
    accept();
}

void TfrAddBookmark::CloseButtonClick()
{
    hBallon->hideBalloon();
    reject();
}

void TfrAddBookmark::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the focus is set on a window that is already shown.
    QDialog::showEvent(event);
    TntFormShow();
}

// The focus goes to the first field of the visible page on every show, so a reused add dialog
// starts at its name or description field.
void TfrAddBookmark::TntFormShow()
{
    (isCategoryPage() ? CategName : DescrEdit)->setFocus(Qt::OtherFocusReason);
}

void TfrAddBookmark::keyPressEvent(QKeyEvent *event)
{
    // Only Escape is handled here. Every other key goes to QDialog, which turns Enter into a press
    // of the default button.
    if (!TntFormKeyDown(event))
        QDialog::keyPressEvent(event);
}

bool TfrAddBookmark::TntFormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseButtonClick();
        return true;
    }
    return false;
}

bool TfrAddBookmark::CategNameKeyDown(QKeyEvent *event)
{
    return selectAllOnCtrlA(event, CategName);
}

bool TfrAddBookmark::ComentDirectKeyDown(QKeyEvent *event)
{
    return selectAllOnCtrlA(event, ComentDirect);
}

bool TfrAddBookmark::DescrEditKeyDown(QKeyEvent *event)
{
    return selectAllOnCtrlA(event, DescrEdit);
}

bool TfrAddBookmark::LinkEditKeyDown(QKeyEvent *event)
{
    return selectAllOnCtrlA(event, LinkEdit);
}

bool TfrAddBookmark::CommentTextKeyDown(QKeyEvent *event)
{
    return selectAllOnCtrlA(event, CommentText);
}

bool TfrAddBookmark::eventFilter(QObject *watched, QEvent *event)
{
    // Events other than key presses get the base handling.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape is checked before any field handler, so it closes the dialog from every watched
    // control, the lists and buttons included.
    if (TntFormKeyDown(key))
        return true;
    if (watched == CategName)
        return CategNameKeyDown(key);
    if (watched == ComentDirect)
        return ComentDirectKeyDown(key);
    if (watched == DescrEdit)
        return DescrEditKeyDown(key);
    if (watched == LinkEdit)
        return LinkEditKeyDown(key);
    if (watched == CommentText)
        return CommentTextKeyDown(key);
    // The priority lists and the buttons have no handler of their own, so their keys go on to them
    // unchanged.
    return false;
}

AddBookmarkDialogs::AddBookmarkDialogs(QWidget *mainWindow, BookmarkTreeEditor &tree)
    : m_mainWindow(mainWindow)
    , m_tree(tree)
{ }

AddBookmarkDialogs::~AddBookmarkDialogs()
{
    // m_addDialog is a QPointer, so if the dialog was already destroyed along with its parent, the
    // pointer is null and this delete does nothing.
    delete m_addDialog;
}

TfrAddBookmark *AddBookmarkDialogs::addDialog() const
{
    return m_addDialog;
}

TfrAddBookmark *AddBookmarkDialogs::AddBookmarkCategory(AddKind kind)
{
    // While the tree is busy no dialog is created or shown, and callers get nullptr.
    if (!m_tree.isTreeAvailable())
        return nullptr;
    // The add dialog is created on the first call only. Later calls reuse it, and prepareAdd
    // clears what it held.
    if (!m_addDialog)
        m_addDialog = new TfrAddBookmark(m_tree, m_mainWindow);
    m_addDialog->prepareAdd(kind);
    // show, raise and activateWindow together bring an already visible dialog to the front and
    // give it the keyboard.
    m_addDialog->show();
    m_addDialog->raise();
    m_addDialog->activateWindow();
    return m_addDialog;
}

std::unique_ptr<TfrAddBookmark> AddBookmarkDialogs::prepareEditDialog()
{
    if (!m_tree.isTreeAvailable())
        return nullptr;
    const BookmarkNode *focused = m_tree.focusedNode();
    // The root and an empty focus are refused before any dialog is built, so Edit1Click then does
    // nothing.
    if (!focused || focused == m_tree.tree().firstNode())
        return nullptr;
    // Each edit gets its own dialog, separate from the add dialog. The unique_ptr frees it, and Qt
    // removes it from the main window's children when it is deleted.
    auto dialog = std::make_unique<TfrAddBookmark>(m_tree, m_mainWindow);
    // Application modality keeps the tree and the focused node from changing while the edit is
    // open.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->prepareEdit(focused->record);
    return dialog;
}

void AddBookmarkDialogs::Edit1Click()
{
    // exec blocks until the dialog closes, and the dialog is freed when the unique_ptr goes out of
    // scope at the end of the statement.
    if (std::unique_ptr<TfrAddBookmark> dialog = prepareEditDialog())
        dialog->exec();
}

} // namespace vellumite
