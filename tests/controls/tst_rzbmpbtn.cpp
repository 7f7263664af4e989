// The bitmap button: caption layout, sizing to the bitmap, pressing with the mouse and the keyboard,
// latching in groups, and the pictures it paints in each state.

#include "controls/RzBmpBtn.h"
#include "fixedcolours.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vellumite;
using namespace vellumite::testing;
using namespace Qt::StringLiterals;

using State = TRzBmpButton::VisualState;

namespace {

// Drives TRzBmpButton through a Toolbar parent of known colour, whose buttons carry half-keyed
// pictures so that each grab shows both the parent behind the transparent half and the picture of
// the current state. Data-driven cases feed rows to the free CalcCaptionLayout and to live
// buttons. Presses and releases go through QTest, while moves are sent as built events so that
// they carry the held left button. Each live case shows the toolbar and waits for it to be exposed
// before it grabs or clicks, because the grabs read painted pixels.
constexpr QRgb ParentColour = 0xFF112233;
constexpr QRgb UpColour = 0xFFCC0000;
constexpr QRgb DownColour = 0xFF0000CC;
constexpr QRgb StayDownColour = 0xFF00CC00;
// Toolbar::addButton gives every button pictures of this size, and mousePress expects the button
// to size itself to them, so the hit areas and the pixels that the cases probe are counted in a 20
// x 10 box.
constexpr QSize BitmapSize(20, 10);

// The colour that halfKeyed paints as transparent; bitmapsAnnounceChanges expects it to be the
// default TransparentColor of TRzButtonBitmaps.
QRgb keyColour()
{
    return toQColor(clOlive).rgb();
}

// The left half is the transparent colour, the right half the given colour.
QImage halfKeyed(QRgb colour, QSize size = BitmapSize)
{
    // With a width of 20, x runs from 0 to 9 in the keyed half, so the probes at x = 2 see the
    // parent and the probes at x = 15 see the colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, keyColour());
    }
    return image;
}

// Converts to RGB32 so that pixel() returns comparable values whatever format the grab came in.
QImage rendered(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void press(QWidget *widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// Builds the event itself so that the left button counts as held, as in a drag: buttons is
// LeftButton while button is NoButton.
void moveWithButton(QWidget *widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void release(QWidget *widget, QPoint pos)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// The default point lies inside the 20 x 10 buttons that Toolbar::addButton makes.
void clickAt(QWidget *widget, QPoint pos = QPoint(5, 5))
{
    press(widget, pos);
    release(widget, pos);
}

// A parent of a known colour holding toolbar-like buttons.
class Toolbar : public QWidget
{
public:
    // The fill of ParentColour is what the transparent halves of the buttons must show in the
    // grabs.
    Toolbar()
    {
        resize(200, 60);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(ParentColour));
        setPalette(palette);
    }

    // Only Up and Down are set, so the button's size comes from these 20 x 10 pictures, and the
    // other states fall back to them or to generated pictures.
    TRzBmpButton *addButton(QPoint pos)
    {
        auto *button = new TRzBmpButton(this);
        button->Bitmaps()->SetUp(halfKeyed(UpColour));
        button->Bitmaps()->SetDown(halfKeyed(DownColour));
        button->move(pos);
        return button;
    }
};

} // namespace

class TestRzBmpBtn : public QObject
{
    Q_OBJECT

private slots:
    void captionLayout_data();
    void captionLayout();
    void sizeFollowsBitmap_data();
    void sizeFollowsBitmap();
    void mousePress_data();
    void mousePress();
    void keyboard_data();
    void keyboard();
    void takesTheFocusOnlyWhereItShowsIt_data();
    void takesTheFocusOnlyWhereItShowsIt();
    void groups_data();
    void groups();
    void doubleClickOnlyWhileDown();
    void picturePerState();
    void latchedPattern_data();
    void latchedPattern();
    void generatedDisabledPicture();
    void bitmapsAnnounceChanges();
};

void TestRzBmpBtn::captionLayout_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QSize>("glyph");
    QTest::addColumn<QSize>("caption");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QRect>("glyphRect");
    QTest::addColumn<QRect>("captionRect");

    const QRect wide(0, 0, 80, 30);
    // Worked numbers: 80 - 16 - 40 = 24 free pixels, split into margin, spacing and the far gap of
    // 8 each, so the glyph lies at 8 and the caption at 8 + 16 + 8 = 32. Vertically, (30 - 16) / 2
    // = 7 and the caption lies at 9.
    QTest::newRow("automatic margin and spacing share the room")
        << wide << QSize(16, 16) << QSize(40, 13) << int(blGlyphLeft) << -1 << -1 << QRect(8, 7, 16, 16)
        << QRect(32, 9, 40, 13);
    // With spacing 4, 80 - 56 - 4 = 20 is left, and half of it gives margin 10, so the caption
    // lies at 10 + 16 + 4 = 30.
    QTest::newRow("automatic margin centres glyph and caption")
        << wide << QSize(16, 16) << QSize(40, 13) << int(blGlyphLeft) << -1 << 4 << QRect(10, 7, 16, 16)
        << QRect(30, 9, 40, 13);
    // Mirrored order: caption at margin 10, glyph at 10 + 40 + 4 = 54.
    QTest::newRow("glyph on the right") << wide << QSize(16, 16) << QSize(40, 13) << int(blGlyphRight) << -1
                                        << 4 << QRect(54, 7, 16, 16) << QRect(10, 9, 40, 13);
    // The rest after the glyph runs from 18 to 80, which is 62 pixels, so the caption is centred
    // at 18 + (62 - 40) / 2 = 29.
    QTest::newRow("fixed margin, automatic spacing centres the caption in the rest")
        << wide << QSize(16, 16) << QSize(40, 13) << int(blGlyphLeft) << 2 << -1 << QRect(2, 7, 16, 16)
        << QRect(29, 9, 40, 13);
    // Vertical split: 50 - 16 - 10 = 24 gives gaps of 8, so the glyph is at y 8 and the caption at
    // 8 + 16 + 8 = 32. Horizontally each is centred: (60 - 16) / 2 = 22 and (60 - 30) / 2 = 15.
    QTest::newRow("glyph on top") << QRect(0, 0, 60, 50) << QSize(16, 16) << QSize(30, 10) << int(blGlyphTop)
                                  << -1 << -1 << QRect(22, 8, 16, 16) << QRect(15, 32, 30, 10);
    // Glyph at 50 - 3 - 16 = 31, and the caption is centred in the 31 pixels above it, at 11.
    QTest::newRow("glyph at the bottom")
        << QRect(0, 0, 60, 50) << QSize(16, 16) << QSize(30, 10) << int(blGlyphBottom) << 3 << -1
        << QRect(22, 31, 16, 16) << QRect(15, 11, 30, 10);
    // The empty caption rectangle sits just after the glyph, at x 32 + 16 = 48, and at mid-height
    // 15.
    QTest::newRow("no caption: the glyph alone is centred")
        << wide << QSize(16, 16) << QSize(0, 0) << int(blGlyphLeft) << -1 << 4 << QRect(32, 7, 16, 16)
        << QRect(48, 15, 0, 0);
    // The expected glyph rectangle is the whole client, and the caption is centred alone: (80 -
    // 40) / 2 = 20.
    QTest::newRow("no glyph: the client stays, the caption is centred")
        << wide << QSize(0, 0) << QSize(40, 13) << int(blGlyphLeft) << -1 << 4 << wide
        << QRect(20, 9, 40, 13);
    // Same as the first row shifted by the client's origin (10, 5): the glyph lands at (18, 12)
    // and the caption at (42, 14).
    QTest::newRow("offset client") << QRect(10, 5, 80, 30) << QSize(16, 16) << QSize(40, 13)
                                   << int(blGlyphLeft) << -1 << -1 << QRect(18, 12, 16, 16)
                                   << QRect(42, 14, 40, 13);
    // Free room is 30 - 56 = -26, so each of the three gaps is -26 / 3 = -8, truncated. That puts
    // the glyph at -8 and the caption at -8 + 16 - 8 = 0.
    QTest::newRow("too narrow: halving rounds toward zero")
        << QRect(0, 0, 30, 30) << QSize(16, 16) << QSize(40, 13) << int(blGlyphLeft) << -1 << -1
        << QRect(-8, 7, 16, 16) << QRect(0, 9, 40, 13);
}

void TestRzBmpBtn::captionLayout()
{
    QFETCH(QRect, client);
    QFETCH(QSize, glyph);
    QFETCH(QSize, caption);
    QFETCH(int, layout);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(QRect, glyphRect);
    QFETCH(QRect, captionRect);

    // The layout value arrives as int, because the data columns hold ints, and is cast back to
    // TButtonLayout.
    const CaptionLayout result
        = CalcCaptionLayout(client, glyph, caption, TButtonLayout(layout), margin, spacing);
    QCOMPARE(result.glyph, glyphRect);
    QCOMPARE(result.caption, captionRect);
}

void TestRzBmpBtn::sizeFollowsBitmap_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");

    // The 84 x 78 bitmap grows by the border on each side: 0 for none, 1 for a single line, 2 for
    // the button face, and 3 for the old-style face.
    QTest::newRow("no border") << int(bbNone) << int(bsAutoDetect) << QSize(84, 78);
    QTest::newRow("single line") << int(bbSingle) << int(bsNew) << QSize(86, 80);
    QTest::newRow("button face") << int(bbButton) << int(bsNew) << QSize(88, 82);
    QTest::newRow("old-style button face") << int(bbButton) << int(bsWin31) << QSize(90, 84);
}

void TestRzBmpBtn::sizeFollowsBitmap()
{
    QFETCH(int, border);
    QFETCH(int, style);
    QFETCH(QSize, size);

    Toolbar toolbar;
    auto *button = new TRzBmpButton(&toolbar);
    // Before any bitmap is given, the button has the 80 x 30 size checked here.
    QCOMPARE(button->size(), QSize(80, 30));
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    button->SetButtonBorder(TButtonBorder(border));
    button->SetButtonStyle(TButtonStyle(style));
    // Setting Up after border and style is expected to resize the button at once, to the bitmap
    // plus the border.
    button->Bitmaps()->SetUp(halfKeyed(UpColour, QSize(84, 78)));
    QCOMPARE(button->size(), size);
    QCOMPARE(button->sizeHint(), size);

    // While the button follows its bitmap, other sizes do not hold.
    button->resize(40, 40);
    QCOMPARE(button->size(), size);
    // bszNeither stops the button from following its bitmap, so a later resize sticks.
    button->SetButtonSize(bszNeither);
    button->resize(40, 40);
    QCOMPARE(button->size(), QSize(40, 40));
}

void TestRzBmpBtn::mousePress_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QList<int>>("statesAfterMoves");
    QTest::addColumn<int>("clicks");

    const int pressed = int(State::Pressed);
    const int up = int(State::Up);
    QTest::newRow("released inside") << QList<QPoint> {} << QList<int> {} << 1;
    // A release on row 10 of a 10-high button, one row past the bottom, still counts as inside:
    // the state stays Pressed and the click fires.
    QTest::newRow("released on the row just below")
        << QList<QPoint> { { 5, 10 } } << QList<int> { pressed } << 1;
    // Row 11 is out, so the pressed look is lost and the release clicks nothing.
    QTest::newRow("dragged out below") << QList<QPoint> { { 5, 11 } } << QList<int> { up } << 0;
    QTest::newRow("dragged out to the right") << QList<QPoint> { { 20, 5 } } << QList<int> { up } << 0;
    QTest::newRow("dragged out to the left") << QList<QPoint> { { -1, 5 } } << QList<int> { up } << 0;
    // Leaving at x 30 lifts the button; coming back to (19, 0), the last column of the top row,
    // presses it again, and the release there clicks.
    QTest::newRow("dragged out and back")
        << QList<QPoint> { { 30, 5 }, { 19, 0 } } << QList<int> { up, pressed } << 1;
}

void TestRzBmpBtn::mousePress()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(QList<int>, statesAfterMoves);
    QFETCH(int, clicks);

    Toolbar toolbar;
    TRzBmpButton *button = toolbar.addButton(QPoint(10, 10));
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    QCOMPARE(button->size(), BitmapSize);
    QSignalSpy clicked(button, &TRzBmpButton::clicked);

    // Every row presses at (5, 5), and no click may fire before the release, however the pointer
    // moved.
    press(button, QPoint(5, 5));
    QCOMPARE(button->visualState(), State::Pressed);
    QPoint last(5, 5);
    for (qsizetype i = 0; i < moves.size(); ++i) {
        moveWithButton(button, moves[i]);
        QCOMPARE(int(button->visualState()), statesAfterMoves[i]);
        last = moves[i];
    }
    QCOMPARE(clicked.count(), 0);
    release(button, last);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(button->visualState(), State::Up);
}

// A click or Tab gives the button the keyboard only when it can show it has it: a caption with its
// focus rectangle, or an UpAndFocused picture. Otherwise the focus stays where it was, so that Enter
// after the window that the button opened has closed does not press the button again.
void TestRzBmpBtn::takesTheFocusOnlyWhereItShowsIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("upAndFocused");
    QTest::addColumn<bool>("showFocus");
    QTest::addColumn<bool>("takesFocus");

    // The buttons built by addButton have no UpAndFocused picture, so with no caption they cannot
    // show focus and must leave it in the line edit.
    QTest::newRow("pictures only, as on the toolbar") << QString() << false << true << false;
    QTest::newRow("caption") << u"Find"_s << false << true << true;
    QTest::newRow("focused picture") << QString() << true << true << true;
    QTest::newRow("caption, ShowFocus off") << u"Find"_s << false << false << false;
}

void TestRzBmpBtn::takesTheFocusOnlyWhereItShowsIt()
{
    QFETCH(QString, caption);
    QFETCH(bool, upAndFocused);
    QFETCH(bool, showFocus);
    QFETCH(bool, takesFocus);

    Toolbar toolbar;
    auto *field = new QLineEdit(&toolbar);
    field->move(100, 10);
    TRzBmpButton *button = toolbar.addButton(QPoint(10, 10));
    button->SetCaption(caption);
    if (upAndFocused)
        button->Bitmaps()->SetUpAndFocused(halfKeyed(DownColour));
    button->SetShowFocus(showFocus);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    field->setFocus();
    QSignalSpy clicked(button, &TRzBmpButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(button->hasFocus(), takesFocus);
    QCOMPARE(field->hasFocus(), !takesFocus);
    // The focus policy itself is expected to switch to Tab focus exactly when the button can show
    // focus.
    QCOMPARE(button->focusPolicy() == Qt::TabFocus, takesFocus);
    QCOMPARE(button->canShowFocus(), takesFocus);
}

void TestRzBmpBtn::keyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clicksOnPress");
    QTest::addColumn<bool>("clicksOnRelease");

    QTest::newRow("space clicks when let go") << int(Qt::Key_Space) << false << true;
    QTest::newRow("return clicks at once") << int(Qt::Key_Return) << true << false;
    QTest::newRow("enter clicks at once") << int(Qt::Key_Enter) << true << false;
    QTest::newRow("other keys do nothing") << int(Qt::Key_A) << false << false;
}

void TestRzBmpBtn::keyboard()
{
    QFETCH(int, key);
    QFETCH(bool, clicksOnPress);
    QFETCH(bool, clicksOnRelease);

    Toolbar toolbar;
    TRzBmpButton *button = toolbar.addButton(QPoint(0, 0));
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    button->setFocus();
    QSignalSpy clicked(button, &TRzBmpButton::clicked);

    QTest::keyPress(button, Qt::Key(key));
    QCOMPARE(clicked.count(), clicksOnPress ? 1 : 0);
    // Only Space holds the button pressed while the key is down; Return and Enter click on the
    // press and leave it Up.
    QCOMPARE(button->visualState(), key == Qt::Key_Space ? State::Pressed : State::Up);

    // A held key repeats its release and press; that is not a click.
    if (key == Qt::Key_Space) {
        // The last argument marks the release as auto-repeated, and the button must stay pressed
        // without clicking.
        QKeyEvent repeatedRelease(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(button, &repeatedRelease);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(button->visualState(), State::Pressed);
    }

    QTest::keyRelease(button, Qt::Key(key));
    QCOMPARE(clicked.count(), (clicksOnPress ? 1 : 0) + (clicksOnRelease ? 1 : 0));
    QCOMPARE(button->visualState(), State::Up);
}

void TestRzBmpBtn::groups_data()
{
    QTest::addColumn<int>("firstGroup");
    QTest::addColumn<int>("secondGroup");
    QTest::addColumn<bool>("allowAllUp");
    QTest::addColumn<int>("clickOn"); // 0 first, 1 second
    QTest::addColumn<bool>("firstDown");
    QTest::addColumn<bool>("secondDown");

    // The first button is latched before the click.
    QTest::newRow("latching the second releases the first") << 1 << 1 << false << 1 << false << true;
    // Without AllowAllUp, clicking the latched button of a group leaves it down and emits no
    // change to the other.
    QTest::newRow("the latched one stays down") << 1 << 1 << false << 0 << true << false;
    QTest::newRow("all up allowed: the latched one comes up") << 1 << 1 << true << 0 << false << false;
    QTest::newRow("other groups are left alone") << 1 << 2 << false << 1 << true << true;
    QTest::newRow("outside any group nothing latches") << 0 << 0 << false << 1 << false << false;
}

void TestRzBmpBtn::groups()
{
    QFETCH(int, firstGroup);
    QFETCH(int, secondGroup);
    QFETCH(bool, allowAllUp);
    QFETCH(int, clickOn);
    QFETCH(bool, firstDown);
    QFETCH(bool, secondDown);

    Toolbar toolbar;
    TRzBmpButton *first = toolbar.addButton(QPoint(0, 0));
    TRzBmpButton *second = toolbar.addButton(QPoint(30, 0));
    first->SetGroupIndex(firstGroup);
    second->SetGroupIndex(secondGroup);
    first->SetDown(true);
    // Allowing all up on one button of a group hands the setting to the others and leaves the latched
    // one down.
    second->SetAllowAllUp(allowAllUp);
    // The setting reaches the first button only when both share a group that is not 0.
    QCOMPARE(first->AllowAllUp(), allowAllUp && firstGroup == secondGroup && firstGroup != 0);
    // Outside any group (index 0), SetDown(true) does not latch.
    QCOMPARE(first->Down(), firstGroup != 0);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

    TRzBmpButton *target = clickOn == 0 ? first : second;
    QSignalSpy clicked(target, &TRzBmpButton::clicked);
    clickAt(target);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(first->Down(), firstDown);
    QCOMPARE(second->Down(), secondDown);
    QCOMPARE(first->visualState(), firstDown ? State::Latched : State::Up);
    QCOMPARE(second->visualState(), secondDown ? State::Latched : State::Up);
}

void TestRzBmpBtn::doubleClickOnlyWhileDown()
{
    Toolbar toolbar;
    TRzBmpButton *plain = toolbar.addButton(QPoint(0, 0));
    TRzBmpButton *latched = toolbar.addButton(QPoint(30, 0));
    // The group index is set before SetDown, because outside a group Down does not stay true, as
    // the groups case shows.
    latched->SetGroupIndex(1);
    latched->SetDown(true);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

    QSignalSpy plainDouble(plain, &TRzBmpButton::doubleClicked);
    QSignalSpy latchedDouble(latched, &TRzBmpButton::doubleClicked);
    // The test expects only a button that is latched down to emit doubleClicked; the plain one
    // emits none.
    QTest::mouseDClick(plain, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseDClick(latched, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(plainDouble.count(), 0);
    QCOMPARE(latchedDouble.count(), 1);
}

void TestRzBmpBtn::picturePerState()
{
    Toolbar toolbar;
    TRzBmpButton *button = toolbar.addButton(QPoint(10, 10));
    button->Bitmaps()->SetStayDown(halfKeyed(StayDownColour));
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

    // The transparent half shows the parent behind the button.
    const auto check = [&](QRgb pictureColour) {
        const QImage image = rendered(button);
        QCOMPARE(image.size(), BitmapSize);
        // The OR with 0xFF000000 forces the alpha byte, so the checks compare only the colour of
        // the grabbed pixels.
        QCOMPARE(image.pixel(2, 5) | 0xFF000000, ParentColour);
        QCOMPARE(image.pixel(15, 5) | 0xFF000000, pictureColour);
    };
    check(UpColour);

    press(button, QPoint(5, 5));
    check(DownColour);
    // A move out of the button while held shows the Up picture again, before the release at the
    // same point.
    moveWithButton(button, QPoint(40, 5));
    check(UpColour);
    release(button, QPoint(40, 5));

    button->SetGroupIndex(1);
    // Latched in a group, the button shows its StayDown picture.
    button->SetDown(true);
    check(StayDownColour);
    // With the StayDown picture cleared, a latched button falls back to the Down picture.
    button->Bitmaps()->SetStayDown(QImage());
    check(DownColour);
}

void TestRzBmpBtn::latchedPattern_data()
{
    QTest::addColumn<bool>("showPattern");
    QTest::newRow("pattern") << true;
    QTest::newRow("no pattern") << false;
}

void TestRzBmpBtn::latchedPattern()
{
    QFETCH(bool, showPattern);
    const FixedSystemColours colours;
    constexpr QRgb ButtonColour = 0xFF336699;

    Toolbar toolbar;
    TRzBmpButton *button = toolbar.addButton(QPoint(0, 0));
    button->SetButtonBorder(bbSingle);
    // The test expects this colour value to paint as ButtonColour when the pattern is off.
    button->SetColor(0x00996633);
    button->SetShowDownPattern(showPattern);
    button->SetGroupIndex(1);
    button->SetDown(true);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

    // The bitmap fills the inside of the one-pixel black line; its transparent half shows what the
    // latched state laid beneath: the checker of face and white, or the button's own colour.
    const QImage image = rendered(button);
    // The single-line border adds one pixel on each side, so the grab is 22 x 12 with black at the
    // corner.
    QCOMPARE(image.size(), BitmapSize + QSize(2, 2));
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1) | 0xFF000000, 0xFF000000);
    // These coordinates stay inside the border and inside the keyed left half of the bitmap, which
    // starts at x 1, so only what lies beneath the picture is read.
    for (int y = 2; y < 9; ++y) {
        for (int x = 2; x < 10; ++x) {
            // With the pattern on, pixels where x and y share parity are white and the others face
            // colour, for example (2, 2) white and (3, 2) face.
            const QRgb expected = !showPattern ? ButtonColour : (x % 2 == y % 2 ? 0xFFFFFFFF : FaceColour);
            QCOMPARE(image.pixel(x, y) | 0xFF000000, expected);
        }
    }
    // The coloured half of the Down picture still covers the right side of the latched button.
    QCOMPARE(image.pixel(15, 5) | 0xFF000000, DownColour);
}

void TestRzBmpBtn::generatedDisabledPicture()
{
    const FixedSystemColours colours;

    // An Up picture with a 3 x 2 black block; no Disabled picture.
    QImage up = halfKeyed(UpColour);
    for (int y = 3; y < 5; ++y) {
        for (int x = 12; x < 15; ++x)
            up.setPixel(x, y, qRgb(0, 0, 0));
    }
    Toolbar toolbar;
    TRzBmpButton *button = toolbar.addButton(QPoint(0, 0));
    button->Bitmaps()->SetUp(up);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    button->setEnabled(false);

    QImage expected(BitmapSize, QImage::Format_RGB32);
    // In the generated picture, the keyed half and the red half both become the face colour; only
    // the black block leaves a trace.
    expected.fill(FaceColour);
    // The white copy of the block is shifted one pixel down and right, to x 13 to 15 and y 4 to 5.
    for (int y = 4; y < 6; ++y) {
        for (int x = 13; x < 16; ++x)
            expected.setPixel(x, y, qRgb(255, 255, 255));
    }
    // The shadow-coloured block is drawn over the white copy at the block's own place, so the
    // overlap shows shadow.
    for (int y = 3; y < 5; ++y) {
        for (int x = 12; x < 15; ++x)
            expected.setPixel(x, y, ShadowColour);
    }
    // pixelGrid turns both images into text grids, which gives a readable difference when a pixel
    // does not match.
    QCOMPARE(pixelGrid(rendered(button), { { 0xFFFFFFFF, u'W' } }),
             pixelGrid(expected, { { 0xFFFFFFFF, u'W' } }));
    QCOMPARE(button->visualState(), State::Disabled);

    // A caption of a disabled button: once in white one pixel down and right, then in grey.
    button->Bitmaps()->SetUp(QImage());
    // With no Up picture, bszNeither and a fixed size keep the button at 80 x 30 for the caption.
    button->SetButtonSize(bszNeither);
    button->resize(80, 30);
    QFont font = button->font();
    // Antialiasing is off so that the caption's pixels are exactly grey or white and the exact
    // colour checks can match them.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(14);
    button->setFont(font);
    button->SetCaption(QStringLiteral("Ab"));
    const QImage captioned = rendered(button);
    bool white = false;
    bool grey = false;
    for (int y = 0; y < captioned.height(); ++y) {
        for (int x = 0; x < captioned.width(); ++x) {
            const QRgb pixel = captioned.pixel(x, y) | 0xFF000000;
            if (pixel == 0xFF808080) {
                grey = true;
                // Where grey was drawn, white lies one pixel down and right unless covered by grey.
                const QRgb below = captioned.pixel(x + 1, y + 1) | 0xFF000000;
                QVERIFY(below == 0xFFFFFFFF || below == 0xFF808080);
            }
            white = white || pixel == 0xFFFFFFFF;
        }
    }
    QVERIFY(white);
    QVERIFY(grey);
}

void TestRzBmpBtn::bitmapsAnnounceChanges()
{
    TRzButtonBitmaps bitmaps;
    QCOMPARE(bitmaps.TransparentColor(), clOlive);
    QSignalSpy changed(&bitmaps, &TRzButtonBitmaps::changed);

    // The first real change emits changed once.
    bitmaps.SetUp(halfKeyed(UpColour));
    // Setting the same image again, and the transparent colour it already has, emits nothing, so
    // the count stays 1.
    bitmaps.SetUp(bitmaps.Up());
    bitmaps.SetTransparentColor(clOlive);
    QCOMPARE(changed.count(), 1);
    bitmaps.SetTransparentColor(clBlack);
    bitmaps.SetDown(halfKeyed(UpColour));
    // A new transparent colour and a new Down picture each emit once, which brings the count to 3.
    QCOMPARE(changed.count(), 3);
}

QTEST_MAIN(TestRzBmpBtn)
#include "tst_rzbmpbtn.moc"
