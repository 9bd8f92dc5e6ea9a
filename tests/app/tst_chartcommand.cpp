// The Chart command of the main window: View > Chart, Ctrl+G and the toolbar button open one chart
// window beside the active parameter window, which goes when that window closes.
#include "ShellFixture.h"

#include "windows/charts/uChart.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace strativa;
using namespace strativa::test;

class TestChartCommand final : public QObject {
    Q_OBJECT
private slots:
    void chartOpensBesideTheActiveWindowOnce();
};

void TestChartCommand::chartOpensBesideTheActiveWindowOnce()
{
    Shell shell;
    shell.useDatabase();
    shell.window = std::make_unique<TfrmPrincipal>(shell.prompter); // the real parameter windows
    // Room at the right of a parameter window for its chart.
    shell.window->resize(1600, 1000);
    QVERIFY(shell.showAndSettle());
    QAction* chart = shell.find<QAction>("mnuChart");
    QVERIFY(chart);
    QCOMPARE(chart->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QVERIFY(shell.find<QMenu>("Elements1")->actions().contains(chart));
    QCOMPARE(shell.find<QToolButton>("btnChart")->defaultAction(), chart);
    QVERIFY(!chart->isEnabled());

    shell.find<QToolButton>("btnHalfLife")->click();
    QMdiSubWindow* halfLife = shell.window->mdiArea()->activeSubWindow();
    QVERIFY(halfLife && chart->isEnabled());
    shell.find<QToolButton>("btnChart")->click();
    QList<TfrmChart*> charts = shell.window->findChildren<TfrmChart*>();
    QCOMPARE(charts.size(), 1);
    auto* frame = qobject_cast<QMdiSubWindow*>(charts.first()->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->geometry().left(), halfLife->geometry().right() + 1);
    QCOMPARE(frame->geometry().top(), halfLife->geometry().top());
    QVERIFY(shell.window->mdiArea()->viewport()->rect().contains(frame->geometry()));
    // The chart's own window keeps the command on; a second call brings the same chart forward.
    QVERIFY(chart->isEnabled());
    chart->trigger();
    QCOMPARE(shell.window->findChildren<TfrmChart*>().size(), 1);

    // The chart moves with its window and closes with it.
    halfLife->move(halfLife->x() + 10, halfLife->y() + 5);
    QCOMPARE(frame->geometry().left(), halfLife->geometry().right() + 1);
    QPointer<QMdiSubWindow> chartFrame = frame;
    halfLife->close();
    QTRY_VERIFY(chartFrame.isNull());
}

QTEST_MAIN(TestChartCommand)
#include "tst_chartcommand.moc"
