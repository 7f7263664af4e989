/*
 * Shows a balloon hint for a line edit in a shown window. It checks that the balloon is a separate
 * top-level window that does not take focus and that its tip points at a point given relative to
 * the field. It also checks that the balloon hides at the first key typed in the field and hides
 * again when its parent window is hidden.
 */
#include "main/widgets/balloonhint.h"

#include <QLineEdit>
#include <QTest>

using namespace vellumite;
using namespace Qt::StringLiterals;

class TestBalloonHint : public QObject
{
    Q_OBJECT

private slots:
    void pointsAtTheFieldUntilTheUserTypes()
    {
        QWidget window;
        window.resize(300, 200);
        auto *field = new QLineEdit(&window);
        field->setGeometry(20, 30, 200, 21);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        BalloonHintWidget balloon(&window);
        balloon.showBalloon(field, { 10, 10 }, BalloonIcon::Warning, u"Warning!"_s,
                            u"The name is not specified!"_s, 300);
        QVERIFY(balloon.isVisible());
        QVERIFY(balloon.isWindow());
        QCOMPARE(balloon.title(), u"Warning!"_s);
        // The field point (10, 10) is compared in global coordinates: with the field at (20, 30)
        // in the window, the tip lies at the window's client origin plus (30, 40).
        QCOMPARE(balloon.tipPosition(), field->mapToGlobal(QPoint(10, 10)));
        // The geometry is grown by one pixel on each side, so a tip lying on the balloon's outer
        // edge still counts as inside.
        QVERIFY(balloon.geometry().adjusted(-1, -1, 1, 1).contains(balloon.tipPosition()));
        QVERIFY(balloon.width() >= 300);
        QCOMPARE(QApplication::focusWidget() == &balloon, false);

        QTest::keyClick(field, Qt::Key_X);
        QVERIFY(!balloon.isVisible());

        balloon.showBalloon(field, { 10, 10 }, BalloonIcon::Warning, u"Warning!"_s, u"Again"_s, 300);
        QVERIFY(balloon.isVisible());
        window.hide();
        QVERIFY(!balloon.isVisible());
    }
};

QTEST_MAIN(TestBalloonHint)
#include "tst_balloonhint.moc"
