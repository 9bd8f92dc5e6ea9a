#pragma once

// What the main window tests share: a temporary config and data folder, a scripted prompter,
// and stand-in child windows with the component names of the real ones.
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/uPrincipal.h"
#include "settings/AppPaths.h"
#include "settings/PathFile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace strativa::test {

// A child window with an edit box, a memo and a grid; it records whether its own close
// handling ran and can refuse to close, as a window with a pending row does.
class StandInWindow final : public QWidget {
public:
    explicit StandInWindow(const QString& componentName, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(componentName);
        setWindowTitle(componentName);
        auto* layout = new QVBoxLayout(this);
        edtSearch = new QLineEdit(this);
        edtSearch->setObjectName(QStringLiteral("edtSearch"));
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("DBMComment"));
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("DBGValue1"));
        layout->addWidget(edtSearch);
        layout->addWidget(memo);
        layout->addWidget(grid);
        resize(300, 200);
    }

    QLineEdit* edtSearch;
    QPlainTextEdit* memo;
    QTableView* grid;
    bool refuseClose = false;
    int closeRequests = 0;
    int* closeLog = nullptr; // counts close requests beyond the window's life

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        if (closeLog)
            ++*closeLog;
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

// One run of the shell: its own config folder, data folder and database.
struct Shell {
    TestEnvironment env;
    ScriptedPrompter prompter;
    std::unique_ptr<TfrmPrincipal> window;
    QList<QString> created; // component names, in the order the factories made them

    Shell() { qputenv("XDG_DATA_HOME", env.filePath(QStringLiteral("data")).toUtf8()); }
    ~Shell() { window.reset(); }

    // A database made from the empty template, named by the path file.
    QString useDatabase(const QString& name = QStringLiteral("current.sqlite"))
    {
        const QString path = env.copyTemplate(name);
        writePathFile(databasePathFile(), path);
        return path;
    }

    // databaseFile: the FILE of "strativa FILE".
    TfrmPrincipal& start(const QString& databaseFile = {})
    {
        window = std::make_unique<TfrmPrincipal>(prompter, nullptr, databaseFile);
        for (const char* name : {"frmSoilParameter", "frmAdsorption", "frmDispersivity", "frmHalfLife",
                                 "frmDrinkingWaterStandard", "frmEPAPriorityPollutants"}) {
            const QString componentName = QString::fromLatin1(name);
            window->setWindowFactory(componentName, [this, componentName] {
                created << componentName;
                return new StandInWindow(componentName);
            });
        }
        return *window;
    }

    // Shows the window and waits until the steps of the first show have run.
    bool showAndSettle()
    {
        window->show();
        return QTest::qWaitFor([this] { return window->firstShowDone(); }, 5000);
    }

    StandInWindow* child(const QString& componentName) const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList()) {
            if (auto* w = dynamic_cast<StandInWindow*>(sub->widget()); w && w->objectName() == componentName)
                return w;
        }
        return nullptr;
    }
    QStringList childNames() const
    {
        // Closed windows are freed on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            names << (sub->widget() ? sub->widget()->objectName() : sub->objectName());
        return names;
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
};

} // namespace strativa::test
