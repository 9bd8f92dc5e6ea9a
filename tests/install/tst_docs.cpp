// The documents say what the program does: the examples in the user guide and the README that
// show output are run and compared, and strativa-cli(1) names exactly the options of the tool.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRunner.h"

namespace {

using Run = strativa::test::CliResult;

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
        const QString& workingDirectory = {})
{
    return strativa::test::runProgram(program, arguments, env, workingDirectory);
}

QString describe(const QString& what, const Run& r)
{
    return QStringLiteral("%1: status %2\nstdout: %3\nstderr: %4").arg(what).arg(r.status).arg(r.out, r.err);
}

QString sourceFile(const QString& path)
{
    return QDir(qEnvironmentVariable("STRATIVA_SOURCE_DIR")).filePath(path);
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString binDir()
{
    return QCoreApplication::applicationDirPath();
}

// The environment of a user's shell with the built tool first on the path.
QProcessEnvironment shellEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), binDir() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("COLUMNS"));
    return env;
}

QString unescapeHtml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

int lineOf(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// A terminal session the documents show: "$ command" lines (continued by a trailing backslash),
// each followed by what the command prints.
struct Step {
    QString command;
    QString output;
};

QList<Step> stepsOf(QString session)
{
    if (session.endsWith(QLatin1Char('\n')))
        session.chop(1);
    QList<Step> steps;
    bool continued = false;
    for (const QString& line : session.split(QLatin1Char('\n'))) {
        if (continued) {
            steps.last().command += QLatin1Char('\n') + line;
        } else if (line.startsWith(QLatin1String("$ "))) {
            steps.append({line.mid(2), {}});
        } else {
            if (!steps.isEmpty())
                steps.last().output += line + QLatin1Char('\n');
            continue;
        }
        continued = line.endsWith(QLatin1Char('\\'));
    }
    return steps;
}

// The man page as text, hyphens and minus signs as typed, one line per paragraph or tag.
QString renderedManPage(const QString& page)
{
    QProcessEnvironment env = shellEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("1000"));
    env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    const Run r = run(QStringLiteral("man"), {"-P", "cat", "-l", page}, env);
    if (r.status != 0)
        return {};
    QString text = r.out;
    text.remove(QRegularExpression(QStringLiteral(".\\x08")));
    text.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
    return text;
}

QSet<QString> longOptionsIn(const QString& text)
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
    for (auto it = option.globalMatch(text); it.hasNext();)
        options.insert(it.next().captured(0));
    return options;
}

// The long options a command's --help lists: the option lines (a dash within the first few
// columns), up to the description, which stands two blanks after the option.
QSet<QString> helpOptions(const QString& help)
{
    QSet<QString> options;
    static const QRegularExpression optionLine(QStringLiteral("^\\s{0,6}-"));
    static const QRegularExpression gap(QStringLiteral("\\S\\s{2,}"));
    // The parser's help lists them after "Options:"; the description above may name options too.
    const QString list =
        help.contains(QLatin1String("Options:\n")) ? help.section(QStringLiteral("Options:\n"), 1) : help;
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        if (!optionLine.match(line).hasMatch())
            continue;
        const QString trimmed = line.trimmed();
        const QRegularExpressionMatch end = gap.match(trimmed);
        options += longOptionsIn(end.hasMatch() ? trimmed.left(end.capturedStart() + 1) : trimmed);
    }
    options.remove(QStringLiteral("--help"));
    return options;
}

// The commands `strativa-cli --help` lists, one a line after "Commands:".
QStringList toolCommands()
{
    const Run help =
        run(QDir(binDir()).filePath(QStringLiteral("strativa-cli")), {"--help"}, shellEnvironment());
    const QString list =
        help.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList commands;
    static const QRegularExpression entry(QStringLiteral("^\\s{1,4}([a-z][a-z-]*)(\\s|$)"));
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            commands << m.captured(1);
    }
    return commands;
}

// The tag lines of a man page section's entries (indented as the section's text, not deeper).
QStringList entryTags(const QString& page, const QString& section)
{
    const QString body = page.section(QLatin1Char('\n') + section + QLatin1Char('\n'), 1)
                             .section(QRegularExpression(QStringLiteral("\n[A-Z][A-Z ]+\n")), 0, 0);
    QStringList tags;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("       ")) && !line.startsWith(QLatin1String("        ")))
            tags << line.trimmed();
    }
    return tags;
}

const char* const kImportFolder = "site-b";

// The folder the guide's import example reads: one unit that is not one of hydraulic
// conductivity and one misspelt chemical.
const QList<QPair<QString, QString>> kImportFiles{
    {QStringLiteral("references.csv"),
     QStringLiteral("ref_key,citation,type\nMYLAB2024,\"Our laboratory, 2024, site B cores.\",\n")},
    {QStringLiteral("soil_properties.csv"), QStringLiteral("material,parameter,value,unit,comment,ref_key\n"
                                                           "Medium sand,HC,9e-7,m/s,core 1,MYLAB2024\n"
                                                           "Medium sand,HC,0.5,days,core 2,MYLAB2024\n")},
    {QStringLiteral("half_life.csv"),
     QStringLiteral("chemical,value,unit,comment,ref_key\nBenzen,10,Days,,MYLAB2024\n")},
};

} // namespace

class DocsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void examplesShowWhatTheProgramPrints_data();
    void examplesShowWhatTheProgramPrints();
    void manPageNamesTheOptionsOfEveryCommand_data();
    void manPageNamesTheOptionsOfEveryCommand();
    void manPageDescribesEveryOption();

private:
    QTemporaryDir tmp_;
    QString database_;
    QString cliPage_;
};

void DocsTest::initTestCase()
{
    QVERIFY(tmp_.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty(), "script is not installed");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty(),
             "man is not installed; scripts/setup.sh installs it");
    // The examples run against the default database, as a reader who made it would.
    database_ = tmp_.filePath(QStringLiteral("default.sqlite"));
    const Run made = run(QDir(binDir()).filePath(QStringLiteral("strativa-cli")),
                         {"new", "--db", database_, "--default"}, shellEnvironment());
    QVERIFY2(made.status == 0, qPrintable(describe("strativa-cli new", made)));
    cliPage_ = renderedManPage(sourceFile(QStringLiteral("data/desktop/strativa-cli.1")));
    QVERIFY2(cliPage_.contains(QLatin1String("\nCOMMANDS\n")), "man cannot render strativa-cli.1");
}

void DocsTest::examplesShowWhatTheProgramPrints_data()
{
    QTest::addColumn<QString>("session");
    int found = 0;
    // The guide marks them <pre class="session">, the README as fenced blocks of type console.
    const QString guide = readText(sourceFile(QStringLiteral("docs/help.html")));
    static const QRegularExpression guideSession(
        QStringLiteral("<pre class=\"session\"><code>(.*?)</code></pre>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = guideSession.globalMatch(guide); it.hasNext(); ++found) {
        const QRegularExpressionMatch m = it.next();
        QTest::addRow("help.html:%d", lineOf(guide, m.capturedStart())) << unescapeHtml(m.captured(1));
    }
    const QString readme = readText(sourceFile(QStringLiteral("README.md")));
    static const QRegularExpression readmeSession(QStringLiteral("```console\n(.*?)```"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto it = readmeSession.globalMatch(readme); it.hasNext(); ++found) {
        const QRegularExpressionMatch m = it.next();
        QTest::addRow("README.md:%d", lineOf(readme, m.capturedStart())) << m.captured(1);
    }
    QVERIFY2(found >= 6, "the documents' terminal sessions were not found");
}

void DocsTest::examplesShowWhatTheProgramPrints()
{
    QFETCH(QString, session);
    const QList<Step> steps = stepsOf(session);
    QVERIFY(!steps.isEmpty());

    // Each session starts from the default database, named as the documents name it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(database_, dir.filePath(QStringLiteral("site.sqlite"))));
    QVERIFY(QDir(dir.path()).mkdir(QLatin1String(kImportFolder)));
    for (const auto& [name, content] : kImportFiles) {
        QFile file(dir.filePath(QLatin1String(kImportFolder) + QLatin1Char('/') + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }

    for (const Step& step : steps) {
        // In a terminal of 80 columns, as a reader types it: both outputs, as the terminal shows.
        const Run r =
            run(QStringLiteral("script"),
                {"-q", "-e", "-c", QStringLiteral("stty cols 80 rows 40; ") + step.command, "/dev/null"},
                shellEnvironment(), dir.path());
        QVERIFY2(r.status >= 0, qPrintable(describe(step.command, r)));
        QString printed = r.out;
        printed.remove(QLatin1Char('\r'));
        QCOMPARE(printed, step.output);
    }
}

void DocsTest::manPageNamesTheOptionsOfEveryCommand_data()
{
    QTest::addColumn<QString>("command");
    const QStringList commands = toolCommands();
    QVERIFY2(commands.size() >= 10, qPrintable(commands.join(QLatin1Char(' '))));
    for (const QString& command : commands)
        QTest::newRow(qPrintable(command)) << command;
}

void DocsTest::manPageNamesTheOptionsOfEveryCommand()
{
    QFETCH(QString, command);
    const Run help =
        run(QDir(binDir()).filePath(QStringLiteral("strativa-cli")), {command, "--help"}, shellEnvironment());
    QVERIFY2(help.status == 0, qPrintable(describe(command + " --help", help)));
    const QSet<QString> accepted = helpOptions(help.out);

    // The command's synopsis lines under COMMANDS.
    QString synopsis;
    for (const QString& tag : entryTags(cliPage_, QStringLiteral("COMMANDS"))) {
        if (tag == command || tag.startsWith(command + QLatin1Char(' ')))
            synopsis += tag + QLatin1Char('\n');
    }
    QVERIFY2(!synopsis.isEmpty(), qPrintable(command + QStringLiteral(" has no entry under COMMANDS")));
    const QSet<QString> documented = longOptionsIn(synopsis);

    for (const QString& option : accepted)
        QVERIFY2(
            documented.contains(option),
            qPrintable(QStringLiteral("%1 %2 is not in the man page: %3").arg(command, option, synopsis)));
    // --json and --format json are one choice: where the tool takes either, the page names both.
    const bool printsJson =
        accepted.contains(QStringLiteral("--json")) || accepted.contains(QStringLiteral("--format"));
    for (const QString& option : documented) {
        const bool sameChoice =
            printsJson && (option == QLatin1String("--json") || option == QLatin1String("--format"));
        QVERIFY2(accepted.contains(option) || sameChoice,
                 qPrintable(QStringLiteral("the man page gives %1 %2, which it does not take:\n%3")
                                .arg(command, option, help.out)));
    }
}

void DocsTest::manPageDescribesEveryOption()
{
    QSet<QString> described;
    for (const QString& tag : entryTags(cliPage_, QStringLiteral("OPTIONS")))
        described += longOptionsIn(tag.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                                   tag.section(QLatin1Char(' '), 1, 1));
    QVERIFY(described.contains(QStringLiteral("--help")));
    for (const QString& command : toolCommands()) {
        const Run help = run(QDir(binDir()).filePath(QStringLiteral("strativa-cli")), {command, "--help"},
                             shellEnvironment());
        for (const QString& option : helpOptions(help.out))
            QVERIFY2(
                described.contains(option),
                qPrintable(QStringLiteral("%1 (of %2) has no entry under OPTIONS").arg(option, command)));
    }
    // What the page promises about standard output and the environment.
    QVERIFY(cliPage_.contains(QLatin1String("\nENVIRONMENT\n")));
    QVERIFY(cliPage_.contains(QLatin1String("--output -")));
}

QTEST_GUILESS_MAIN(DocsTest)
#include "tst_docs.moc"
