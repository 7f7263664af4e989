/*
 * Drives the uninstall feedback window through a recording FeedbackShell, so no mail program ever
 * starts. Each test builds a FeedbackForm on a RecordingOpener and acts on its public controls by
 * mouse, keyboard or clipboard. It then compares the addresses the opener collected with a mailto
 * address made of MailPrefix, the percent-encoded reason, Separator and the percent-encoded
 * comment. The opener's result field decides whether a submit counts as started, so the failure
 * path can be checked and then retried on the same window. The placement arithmetic is checked on
 * CentredTopLeft alone, without any window.
 */
#include "feedback/feedbackform.h"
#include "feedback/feedbackshell.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vellumite::feedback;

namespace {

// Records the addresses it is asked to open instead of starting anything, and answers as told.
class RecordingOpener final : public FeedbackShell
{
public:
    OpenResult open(const QString &address) override
    {
        // Every call is recorded before the result is returned, so failed attempts also show up in
        // opened; the retry test counts on this.
        opened.append(address);
        return result;
    }
    QStringList opened;
    // Started by default so a plain submit succeeds; tests set TooLong or NotStarted to take the
    // error path.
    OpenResult result = OpenResult::Started;
};

// The text of the message box that `action` brings up, which is then closed.
QString messageDuring(const std::function<void()> &action)
{
    QString text;
    // Posted with zero delay so it runs inside the event loop that the modal box starts, while
    // action() is still blocked in that box.
    QTimer::singleShot(0, [&text] {
        // Polls until a QMessageBox is the active modal widget; if none appears within the default
        // wait, text stays empty and the caller's contains() check fails.
        if (QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); })) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            text = box->text();
            // Accepting ends the modal loop so action() can return.
            box->accept();
        }
    });
    action();
    return text;
}

// Fixed head of every address the form sends; the tests append the expected body to it.
const QString MailPrefix = u"mailto:feedback@vellumite.invalid?subject=Uninstall%20VellumitePE&body="_s;
const QString Separator = u"%20%20%2A%2A%2A%2A%2A%20%20Comments%20%3A%20"_s;

} // namespace

class TestFeedbackForm : public QObject
{
    Q_OBJECT

private slots:
    void centredTopLeft_data();
    void centredTopLeft();
    void windowIsCentredOnThePrimaryScreen();
    void startsWithTheLastReasonAndFixedSize();
    void everyCaptionFitsItsControl();
    void submitSendsTheLastReasonAndTheComment_data();
    void submitSendsTheLastReasonAndTheComment();
    void closingWithoutSubmitSendsNothing();
    void failedStartKeepsTheWindowAndTheComment_data();
    void failedStartKeepsTheWindowAndTheComment();
    void pastedRichTextArrivesAsPlainText();
    void keyboardGoesFromTheChosenReasonToSubmit();
};

void TestFeedbackForm::centredTopLeft_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("topLeft");

    // Even sizes halve exactly: 1280/2 - 370/2 = 455 and 1024/2 - 420/2 = 302.
    QTest::newRow("even screen") << QSize(1280, 1024) << QSize(370, 420) << QPoint(455, 302);
    // 1025 / 2 = 512.5 goes down to 512, 767 / 2 = 383.5 up to 384: both to the even neighbour.
    QTest::newRow("odd screen, halves to even") << QSize(1025, 767) << QSize(370, 420) << QPoint(327, 174);
    // 1027/2 = 513.5 rounds up to 514 and 769/2 = 384.5 down to 384, giving 514 - 185 = 329 and
    // 384 - 210 = 174.
    QTest::newRow("odd screen, halves up") << QSize(1027, 769) << QSize(370, 420) << QPoint(329, 174);
    // The halves are rounded before the subtraction: 400 - round(185.5) and 300 - round(210.5).
    QTest::newRow("odd window") << QSize(800, 600) << QSize(371, 421) << QPoint(214, 90);
    // No clamping to the screen: 160 - 185 = -25 and 120 - 210 = -90, so the window may start
    // partly off-screen.
    QTest::newRow("screen smaller than window") << QSize(320, 240) << QSize(370, 420) << QPoint(-25, -90);
}

void TestFeedbackForm::centredTopLeft()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredTopLeft(screen, window), topLeft);
}

void TestFeedbackForm::windowIsCentredOnThePrimaryScreen()
{
    RecordingOpener shell;
    FeedbackForm form(shell);
    form.show();
    // pos() is read only after exposure, once showing has placed the window.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Centring is computed from the form's OuterSize constant, not from the widget's current size.
    QCOMPARE(form.pos(), CentredTopLeft(screen, FeedbackForm::OuterSize));
}

void TestFeedbackForm::startsWithTheLastReasonAndFixedSize()
{
    RecordingOpener shell;
    FeedbackForm form(shell);

    QCOMPARE(form.windowTitle(), u"Uninstall feedback"_s);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());

    QCOMPARE(form.SelectedReason(), u"Other reason..."_s);
    // Exactly one radio is checked, the sixth, matching the default reason above.
    for (size_t i = 0; i < form.ReasonRadio.size(); ++i)
        QCOMPARE(form.ReasonRadio[i]->isChecked(), i == 5);
    QVERIFY(form.CommentsBox->toPlainText().isEmpty());
}

// The layout is fixed in pixels; a caption wider than its place would be cut off.
void TestFeedbackForm::everyCaptionFitsItsControl()
{
    RecordingOpener shell;
    FeedbackForm form(shell);

    for (QRadioButton *radio : form.ReasonRadio)
        QVERIFY2(radio->sizeHint().width() <= radio->width(), qPrintable(radio->text()));
    for (QLabel *label : { form.TitleLabel, form.CommentsLabel })
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    const QFontMetrics groupTitle(form.ReasonGroup->font());
    // The title text is measured directly with the group's font and must be strictly narrower than
    // the box.
    QVERIFY(groupTitle.horizontalAdvance(form.ReasonGroup->title()) < form.ReasonGroup->width());
    QVERIFY(form.SubmitButton->sizeHint().width() <= form.SubmitButton->width());
    // Everything but the button stands on the white panel; the button below it, inside the window.
    const QRect panel = form.BackgroundPanel->geometry();
    // Only direct children of the form are checked; widgets nested in the panel or the group are
    // covered by the caption checks above.
    for (QWidget *control : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control == form.BackgroundPanel)
            continue;
        QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // True for every control except SubmitButton, which must lie outside the panel.
        QCOMPARE(panel.contains(control->geometry()), control != form.SubmitButton);
    }
}

void TestFeedbackForm::submitSendsTheLastReasonAndTheComment_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("body");

    // An untouched form sends the default reason and the separator, with an empty comment after
    // it.
    QTest::newRow("untouched") << QList<int>() << QString() << u"Other%20reason..."_s + Separator;
    // Index 1 is the bugs reason; the comment follows the separator unchanged, since it has no
    // characters that need encoding.
    QTest::newRow("one reason") << QList<int> { 1 } << u"crashes"_s
                                << u"The%20software%20has%20bugs"_s + Separator + u"crashes"_s;
    // Three clicks leave only index 4 checked, so only its caption is sent.
    QTest::newRow("last click wins") << QList<int> { 0, 3, 4 } << QString()
                                     << u"Program%20is%20too%20hard%20to%20use"_s + Separator;
    // A newline in the comment is sent as CR LF (%0D%0A), a blank as %20 and & as %26, so the body
    // cannot end early at an ampersand.
    QTest::newRow("back to the first") << QList<int> { 2, 0 } << u"a\nb & c"_s
                                       << u"Missing%20feature"_s + Separator + u"a%0D%0Ab%20%26%20c"_s;
}

void TestFeedbackForm::submitSendsTheLastReasonAndTheComment()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, comment);
    QFETCH(QString, body);

    RecordingOpener shell;
    FeedbackForm form(shell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (int reason : clicks)
        QTest::mouseClick(form.ReasonRadio[static_cast<size_t>(reason)], Qt::LeftButton);
    // With no clicks the default, index 5, stays checked.
    const int last = clicks.isEmpty() ? 5 : clicks.last();
    for (size_t i = 0; i < form.ReasonRadio.size(); ++i)
        QCOMPARE(form.ReasonRadio[i]->isChecked(), static_cast<int>(i) == last);
    form.CommentsBox->setPlainText(comment);

    QTest::mouseClick(form.SubmitButton, Qt::LeftButton);
    // Checked right after the click, so the address is handed over synchronously, before the
    // window goes away.
    QCOMPARE(shell.opened, QStringList { MailPrefix + body });
    // The window closes once the click is over.
    QTRY_VERIFY(!form.isVisible());
    // Still one address after hiding, so the close does not send a second time.
    QCOMPARE(shell.opened.size(), 1);
}

void TestFeedbackForm::closingWithoutSubmitSendsNothing()
{
    RecordingOpener shell;
    FeedbackForm form(shell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.ReasonRadio[0], Qt::LeftButton);
    form.CommentsBox->setPlainText(u"never sent"_s);

    // close() must return true: with nothing sent, the form still closes without objection.
    QVERIFY(form.close());
    // Lets any deferred handling of the close run before checking that nothing was opened.
    QCoreApplication::processEvents();
    QVERIFY(shell.opened.isEmpty());
}

void TestFeedbackForm::failedStartKeepsTheWindowAndTheComment_data()
{
    QTest::addColumn<OpenResult>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("too long") << OpenResult::TooLong << u"too long"_s;
    QTest::newRow("not started") << OpenResult::NotStarted << u"could not be started"_s;
}

void TestFeedbackForm::failedStartKeepsTheWindowAndTheComment()
{
    QFETCH(OpenResult, result);
    QFETCH(QString, message);

    RecordingOpener shell;
    shell.result = result;
    FeedbackForm form(shell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 50000 copies of one non-ASCII character; each becomes two UTF-8 bytes, so the encoded
    // comment alone grows to 300000 characters in the address.
    const QString comment = QString(50000, u'\u0436');
    form.CommentsBox->setPlainText(comment);

    // The box is read and accepted from inside its own modal loop; the click returns only after
    // that.
    const QString shown = messageDuring([&] { QTest::mouseClick(form.SubmitButton, Qt::LeftButton); });
    QVERIFY2(shown.contains(message), qPrintable(shown));
    QCoreApplication::processEvents();
    // After a failed start the window stays open and the comment is kept, so the user can send
    // again.
    QVERIFY(form.isVisible());
    QCOMPARE(form.CommentsBox->toPlainText(), comment);

    // Once the mail program starts, the same comment goes and the window closes.
    shell.result = OpenResult::Started;
    QTest::mouseClick(form.SubmitButton, Qt::LeftButton);
    QCOMPARE(shell.opened.size(), 2);
    // Both attempts built the same address, so the failure changed neither the reason nor the
    // comment.
    QCOMPARE(shell.opened[0], shell.opened[1]);
    QTRY_VERIFY(!form.isVisible());
}

void TestFeedbackForm::pastedRichTextArrivesAsPlainText()
{
    RecordingOpener shell;
    FeedbackForm form(shell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The image is saved so that the HTML's img tag points to a real file the text edit could
    // load.
    picture.save(QDir::temp().filePath(u"feedback-paste.png"_s));
    auto *mime = new QMimeData;
    mime->setHtml(u"<p><b>bold</b> <img src=\"file://%1\"> text</p>"_s.arg(
        QDir::temp().filePath(u"feedback-paste.png"_s)));
    mime->setImageData(picture);
    mime->setText(u"bold text"_s);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);

    form.CommentsBox->setFocus();
    form.CommentsBox->paste();
    // Only plain text arrives: the bold markup and the image are dropped, leaving the same words
    // as the clipboard's plain-text flavour.
    QCOMPARE(form.CommentsBox->toPlainText(), u"bold text"_s);
    QVERIFY(!form.CommentsBox->toHtml().contains(u"<img"_s));
    QFile::remove(QDir::temp().filePath(u"feedback-paste.png"_s));
}

void TestFeedbackForm::keyboardGoesFromTheChosenReasonToSubmit()
{
    RecordingOpener shell;
    FeedbackForm form(shell);
    form.show();
    // Waits for activation, not just exposure, because keyboard focus goes only to an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Initial focus is on the checked default reason.
    QCOMPARE(QApplication::focusWidget(), form.ReasonRadio[5]);
    // What a style looks at to draw the focus frame.
    QStyleOptionButton option;
    option.initFrom(form.ReasonRadio[5]);
    QVERIFY(option.state.testFlag(QStyle::State_HasFocus));
    // KeyboardFocusChange is the flag that makes styles draw a focus frame on a widget that got
    // focus without a mouse click.
    QVERIFY(option.state.testFlag(QStyle::State_KeyboardFocusChange));

    // One Tab leaves the radio group at once, skipping the other reasons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.CommentsBox);
    QTest::keyClicks(form.CommentsBox, u"slow"_s);
    // Enter in the comment starts a new line and sends nothing.
    QTest::keyClick(form.CommentsBox, Qt::Key_Return);
    QTest::keyClicks(form.CommentsBox, u"start"_s);
    QVERIFY(shell.opened.isEmpty());
    // Tab in the comment moves focus on instead of inserting a tab character.
    QTest::keyClick(form.CommentsBox, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.SubmitButton);
    QCOMPARE(form.CommentsBox->toPlainText(), u"slow\nstart"_s);

    // Return on the focused button submits.
    QTest::keyClick(form.SubmitButton, Qt::Key_Return);
    QCOMPARE(shell.opened.size(), 1);
    // Only the start is compared; the rest is the encoded comment.
    QVERIFY(
        shell.opened.constFirst().startsWith(MailPrefix + u"Other%20reason..."_s + Separator + u"slow"_s));
}

QTEST_MAIN(TestFeedbackForm)
#include "tst_feedbackform.moc"
