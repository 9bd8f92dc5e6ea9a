// What users expect of the catalogue windows: Ctrl+click adds to the Chemical Properties pick,
// the editor's Enter saves without closing and its list follows the search and Save, the reference
// window reopens where it was, and the select dialog's list opens at a bounded height.
#include "WindowFixture.h"

#include "data/Dataset.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uEditor.h"
#include "windows/catalogues/uReference.h"
#include "windows/catalogues/uSelect.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace strativa;
using namespace strativa::test;

// Each test builds its own WindowFixture locally instead of using init/cleanup.
class CatalogueExpectationsTest final : public QObject {
    Q_OBJECT

private slots:
    void ctrlClickAddsToChemicalPropertiesPick();
    void editorEnterSavesAndStaysOpen();
    void editorListScrollsToFoundAndSavedEntry();
    void referenceWindowReopensWhereItWas();
    void selectListOpensAtBoundedHeight();
};

namespace {

QPoint rowCentre(DataGrid* grid, int row, int column)
{
    // visualRect is in viewport coordinates, so the mouse clicks below are sent to
    // grid->viewport(), not to the grid.
    return grid->visualRect(grid->model()->index(row, column)).center();
}

bool rowVisible(DataGrid* grid, int row, int column)
{
    // True only when the whole cell fits in the viewport; a partly scrolled-out row counts as not
    // visible.
    return grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, column)));
}

} // namespace

void CatalogueExpectationsTest::ctrlClickAddsToChemicalPropertiesPick()
{
    WindowFixture f;
    for (const char* text : {"Alpha 1990", "Beta 1991", "Gamma 1992"})
        f.addReference(QString::fromLatin1(text), QStringLiteral("PP"));
    TfrmReference window(f.context());
    // Both public members are set before show().
    window.ReferenceType = QStringLiteral("PP");
    window.PollutantRowId = QStringLiteral("1");
    window.show();
    DataGrid* grid = window.DBGrid1;
    const int column = window.DAOqryRef->columnIndex(QStringLiteral("Reference"));
    // A plain click on row 0, then a Ctrl+click on row 2, must leave both rows selected rather
    // than replace the first.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 0, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(grid, 2, column));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    QTest::mouseClick(window.btnSelect, Qt::LeftButton);
    QStringList picked = PickedReferenceText.split(QLatin1Char(','));
    // Sorting lets the comparison ignore the order of the comma-separated ids; rows 0 and 2 are
    // expected to give ids 1 and 3.
    picked.sort();
    QCOMPARE(picked, (QStringList{"1", "3"}));
}

void CatalogueExpectationsTest::editorEnterSavesAndStaysOpen()
{
    WindowFixture f;
    f.addMaterial(QStringLiteral("Clay"));
    TfrmEditor editor(f.context());
    editor.EditorKind = QStringLiteral("Material");
    editor.show();
    QTest::mouseClick(editor.btnNew, Qt::LeftButton);
    QTest::keyClicks(editor.edtSearch, QStringLiteral("Sand"));
    // Return in the search field saves the pending new entry, and the editor stays open with no
    // prompt shown.
    QTest::keyClick(editor.edtSearch, Qt::Key_Return);
    QCOMPARE(f.column(QStringLiteral("SELECT Material FROM MATERIAL ORDER BY Material")),
             (QStringList{"Clay", "Sand"}));
    QVERIFY2(editor.isVisible(), "Enter saved and closed the editor");
    QCOMPARE(f.prompter.messages.size(), 0);
}

void CatalogueExpectationsTest::editorListScrollsToFoundAndSavedEntry()
{
    WindowFixture f;
    for (int i = 1; i <= 80; ++i)
        f.addChemical(QStringLiteral("Chemical %1").arg(i, 3, 10, QLatin1Char('0')));
    TfrmEditor editor(f.context());
    editor.EditorKind = QStringLiteral("Chemical");
    editor.show();
    QTest::keyClicks(editor.edtSearch, QStringLiteral("Chemical 075"));
    QCOMPARE(editor.DAOqryEditor->currentRow(), 74);
    QVERIFY2(rowVisible(editor.DBGMaterial, 74, 1), "the found entry is in view");

    QTest::mouseClick(editor.btnNew, Qt::LeftButton);
    // "Chemical 079a" sorts between 079 and 080, so its row is read from the dataset after Apply
    // instead of being fixed in advance.
    QTest::keyClicks(editor.edtSearch, QStringLiteral("Chemical 079a"));
    QTest::mouseClick(editor.btnApply, Qt::LeftButton);
    const int saved = editor.DAOqryEditor->currentRow();
    QCOMPARE(editor.DAOqryEditor->value(QStringLiteral("Description")).toString(),
             QStringLiteral("Chemical 079a"));
    // The grid cursor must follow the dataset row of the saved entry, and that row must also be
    // scrolled into view.
    QCOMPARE(editor.DBGMaterial->currentIndex().row(), saved);
    QVERIFY2(rowVisible(editor.DBGMaterial, saved, 1), "the saved entry is in view");
}

void CatalogueExpectationsTest::referenceWindowReopensWhereItWas()
{
    WindowFixture f;
    f.layout().SaveWindowLayout(QStringLiteral("REFERENCE"), QStringLiteral("140"), QStringLiteral("800"),
                                QStringLiteral("820"), QStringLiteral("90"));
    QPoint first;
    // Every opening must land on the top-left of the first one. Waiting for exposure lets geometry
    // settle before it is read, and reject() closes each window so its layout is written back.
    for (int opening = 0; opening < 3; ++opening) {
        TfrmReference window(f.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (opening == 0)
            first = window.geometry().topLeft();
        QCOMPARE(window.geometry().topLeft(), first);
        window.reject();
    }
    // After three openings the stored top equals the y of the first position.
    QCOMPARE(f.layout().LoadWindowLayout(QStringLiteral("REFERENCE")).top, QString::number(first.y()));
}

void CatalogueExpectationsTest::selectListOpensAtBoundedHeight()
{
    WindowFixture f;
    for (int i = 1; i <= 120; ++i)
        f.addChemical(QStringLiteral("Chemical %1").arg(i, 3, 10, QLatin1Char('0')));
    TfrmSelect dialog(f.context());
    dialog.ItemTable = QStringLiteral("HalfLife");
    dialog.ItemKind = QStringLiteral("Chemical");
    dialog.show();
    QComboBox* list = dialog.cboChemical;
    QCOMPARE(list->count(), 120);
    list->showPopup();
    QAbstractItemView* view = list->view();
    // QTRY_VERIFY retries until the popup view is shown.
    QTRY_VERIFY(view->isVisible());
    const int rowHeight = view->sizeHintForRow(0);
    // With 120 items the popup may be at most maxVisibleItems + 1 rows tall, plus 12 px for frame.
    QVERIFY2(
        view->window()->height() <= rowHeight * (list->maxVisibleItems() + 1) + 12,
        qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(view->window()->height()).arg(rowHeight)));
    list->hidePopup();
    // Wide enough to show a long name whole.
    QVERIFY(list->width() >=
            list->fontMetrics().horizontalAdvance(QStringLiteral("Chemical 120 and more text")));
}

QTEST_MAIN(CatalogueExpectationsTest)
#include "tst_catalogueexpectations.moc"
