/*
 * Installs the build into a temporary prefix with cmake, then checks what a user or a distribution
 * receives from it: the installed files and icons, the desktop entry and metainfo against their
 * validators, the MIME type against stamped and unstamped databases, the rendered man pages, the
 * bash completion, the installed programs' versions, and a Debian package built with cpack.
 * initTestCase must succeed first, because every other slot reads the prefix it fills; all scratch
 * files live in the one temporary directory the test object owns. External programs are located
 * through tool(), which only warns and returns an empty path, so each slot then fails on its own
 * QVERIFY. Every process goes through run(), and describe() turns a result into the failure
 * message.
 */
#include "data/SchemaVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRunner.h"

namespace {

using Run = strativa::test::CliResult;

// Runs in the test's own working directory; the default timeout of 300000 ms is five minutes,
// which the packaging and lint steps raise to ten.
Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {},
        int timeoutMs = 300000)
{
    return strativa::test::runProgram(program, arguments, env, {}, timeoutMs);
}

// Puts the exit status and both output streams into one message, so a failed QVERIFY2 shows
// everything the process printed.
QString describe(const QString& what, const Run& r)
{
    return QStringLiteral("%1: status %2\nstdout: %3\nstderr: %4").arg(what).arg(r.status).arg(r.out, r.err);
}

// The environment of a user shell: no test overrides of where the program looks for its files.
QProcessEnvironment cleanEnvironment()
{
    // Drops the template-folder override, so the installed programs must find their files in the
    // places an installation gives them, and fixes the locale so printed text compares byte for
    // byte.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("STRATIVA_TEMPLATE_DIR"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// Shared by the paths of the desktop entry, metainfo and MIME definition; a file installed under
// another name makes those lookups fail.
const QString kAppId = QStringLiteral("com.corvane.Strativa");

} // namespace

// QtTest runs the private slots in the order they are declared, after initTestCase; a failure
// there skips every other slot.
class InstallTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsEveryDesktopFile_data();
    void installsEveryDesktopFile();
    void desktopEntryAndMetainfoPassTheirValidators();
    void databaseFilesAreRecognisedByTheirHeader();
    void manPagesRender_data();
    void manPagesRender();
    void completionSourcesAndCompletes();
    void installedProgramsStart();
    void debianPackageHoldsTheProgramAndRuns();

private:
    // Resolves a program name against PATH and returns an empty string when it is absent; callers
    // turn that into the failure.
    QString tool(const QString& name);

    // Lives as long as the test object, so the prefix, the MIME folder, the package and the
    // unpacked root are all removed together when it ends.
    QTemporaryDir tmp_;
    // Set only by initTestCase; every later slot builds its paths from it.
    QString prefix_;
};

QString InstallTest::tool(const QString& name)
{
    // The validators are part of the set-up (scripts/setup.sh); a missing one is a failure.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s is not installed; scripts/setup.sh installs it", qPrintable(name));
    return path;
}

void InstallTest::initTestCase()
{
    QVERIFY(tmp_.isValid());
    prefix_ = tmp_.filePath(QStringLiteral("prefix"));
    // The two macros must expand to string literals, since they are used both as literals and
    // inside QStringLiteral.
    const Run install =
        run(QStringLiteral(STRATIVA_CMAKE), {"--install", STRATIVA_BUILD_DIR, "--prefix", prefix_});
    QVERIFY2(install.status == 0, qPrintable(describe("cmake --install", install)));
}

void InstallTest::installsEveryDesktopFile_data()
{
    QTest::addColumn<QString>("file");
    // Each entry becomes its own row named by the relative path, so a failure reports exactly
    // which file is missing.
    for (const char* file :
         {"bin/strativa", "bin/strativa-cli", "share/applications/com.corvane.Strativa.desktop",
          "share/metainfo/com.corvane.Strativa.metainfo.xml", "share/mime/packages/com.corvane.Strativa.xml",
          "share/icons/hicolor/scalable/apps/com.corvane.Strativa.svg",
          "share/icons/hicolor/16x16/apps/com.corvane.Strativa.png",
          "share/icons/hicolor/48x48/apps/com.corvane.Strativa.png",
          "share/icons/hicolor/64x64/apps/com.corvane.Strativa.png",
          "share/icons/hicolor/128x128/apps/com.corvane.Strativa.png",
          "share/icons/hicolor/256x256/apps/com.corvane.Strativa.png", "share/man/man1/strativa.1.gz",
          "share/man/man1/strativa-cli.1.gz", "share/bash-completion/completions/strativa-cli",
          "share/strativa/dbgwempty.dll", "share/strativa/dbgwfull.dll", "share/strativa/help.html",
          "share/strativa/literature/README.md"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void InstallTest::installsEveryDesktopFile()
{
    QFETCH(QString, file);
    const QFileInfo info(QDir(prefix_).filePath(file));
    // An empty file fails as well as an absent one, which catches an install step that created the
    // file without writing it.
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
    if (file.endsWith(QLatin1String(".png"))) {
        // The size is read from the path: "share/icons/hicolor/48x48/apps/…" gives section 3
        // "48x48", and the part before 'x' gives 48 for both width and height.
        const QString size = file.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0);
        QImage image(info.filePath());
        QCOMPARE(image.width(), size.toInt());
        QCOMPARE(image.height(), size.toInt());
        // The tile's corners are rounded by a clip path: outside the rounded corner the icon is
        // transparent, not the square of sky a renderer without clip paths paints there.
        if (image.width() >= 64) {
            // The inset scales with the icon, 20 pixels at 256 wide: 256 gives 20, 128 gives 10,
            // 64 gives 5, so the probe always falls inside the rounded-off corner.
            const int corner = image.width() * 20 / 256;
            QCOMPARE(qAlpha(image.pixel(corner, corner)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() - 1 - corner, image.height() - 1 - corner)), 0);
            // The centre must be fully opaque, so an icon that is transparent everywhere cannot
            // pass the corner checks.
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        }
    }
}

void InstallTest::desktopEntryAndMetainfoPassTheirValidators()
{
    const QString desktopValidate = tool(QStringLiteral("desktop-file-validate"));
    const QString appstream = tool(QStringLiteral("appstreamcli"));
    QVERIFY(!desktopValidate.isEmpty());
    QVERIFY(!appstream.isEmpty());

    const QString entry = QDir(prefix_).filePath("share/applications/" + kAppId + ".desktop");
    const Run desktop = run(desktopValidate, {entry});
    // Warnings that still exit 0 are tolerated, but any output containing "error" fails the check.
    QVERIFY2(desktop.status == 0 && !desktop.out.contains("error"),
             qPrintable(describe("desktop-file-validate", desktop)));

    const QString metainfo = QDir(prefix_).filePath("share/metainfo/" + kAppId + ".metainfo.xml");
    // --no-net keeps the validation offline, so it does not depend on reaching the URLs the
    // metainfo names.
    const Run meta = run(appstream, {"validate", "--no-net", metainfo});
    QVERIFY2(meta.status == 0, qPrintable(describe("appstreamcli validate", meta)));
    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The version macro is joined to the neighbouring literals at compile time, so the metainfo
    // must list a release for exactly the version being built.
    QVERIFY2(text.contains("<release version=\"" STRATIVA_VERSION "\""), "metainfo without this release");
    QVERIFY(text.contains("<launchable type=\"desktop-id\">com.corvane.Strativa.desktop</launchable>"));

    // The entry opens a database given to it and claims the database type.
    QFile desktopFile(entry);
    QVERIFY(desktopFile.open(QIODevice::ReadOnly));
    const QByteArray desktopText = desktopFile.readAll();
    // Each key is matched with its surrounding newlines, so a longer value or a commented copy
    // does not satisfy it.
    QVERIFY(desktopText.contains("\nExec=strativa %f\n"));
    QVERIFY(desktopText.contains("\nMimeType=application/x-strativa-database;\n"));
    QVERIFY(desktopText.contains("\nIcon=com.corvane.Strativa\n"));
}

void InstallTest::databaseFilesAreRecognisedByTheirHeader()
{
    const QString updateMime = tool(QStringLiteral("update-mime-database"));
    QVERIFY(!updateMime.isEmpty());
    // The system's MIME database rebuilt with our definition added, as installing the package
    // does (dpkg runs update-mime-database over /usr/share/mime/packages).
    const QString share = tmp_.filePath(QStringLiteral("mime-share"));
    const QString mimeDir = share + QStringLiteral("/mime");
    QVERIFY(QDir().mkpath(mimeDir + QStringLiteral("/packages")));
    // The system's own definitions are copied in as well, because the inherits check below needs
    // the generic SQLite type to be known in the rebuilt database.
    for (const QFileInfo& system :
         QDir(QStringLiteral("/usr/share/mime/packages")).entryInfoList({"*.xml"}, QDir::Files))
        QVERIFY(QFile::copy(system.filePath(), mimeDir + QStringLiteral("/packages/") + system.fileName()));
    QVERIFY(QFile::copy(QDir(prefix_).filePath("share/mime/packages/" + kAppId + ".xml"),
                        mimeDir + QStringLiteral("/packages/") + kAppId + QStringLiteral(".xml")));
    const Run update = run(updateMime, {mimeDir});
    // Matching "rror" catches both "Error" and "error" in the diagnostics, even when the tool
    // exits 0.
    QVERIFY2(update.status == 0 && !update.err.contains("rror"),
             qPrintable(describe("update-mime-database", update)));
    // This generated file exists only when update-mime-database has merged the package's
    // definition.
    QVERIFY(QFileInfo::exists(QDir(mimeDir).filePath(QStringLiteral("application/x-strativa-database.xml"))));

    // These variables stay set for the rest of the process, and they are set before the
    // QMimeDatabase below is created and queried.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(share));
    qputenv("XDG_DATA_HOME", QFile::encodeName(share));
    QMimeDatabase mime;
    const QMimeType type = mime.mimeTypeForName(QStringLiteral("application/x-strativa-database"));
    QVERIFY2(type.isValid(), "the database type is not known");
    QCOMPARE(type.comment(), QStringLiteral("Strativa database"));
    QVERIFY(type.inherits(QStringLiteral("application/vnd.sqlite3")));

    // A template (stamped) is ours whatever its name; an SQLite file of someone else is not.
    const QString stamped = tmp_.filePath(QStringLiteral("site.sqlite"));
    // A copied template under a .sqlite name, so recognition cannot come from a name pattern of
    // the program's own.
    QVERIFY(QFile::copy(QDir(prefix_).filePath(QStringLiteral("share/strativa/dbgwempty.dll")), stamped));
    QCOMPARE(mime.mimeTypeForFile(stamped).name(), QStringLiteral("application/x-strativa-database"));
    // Content-only matching must give the same answer, showing that the header alone identifies
    // the file.
    QCOMPARE(mime.mimeTypeForFile(stamped, QMimeDatabase::MatchContent).name(),
             QStringLiteral("application/x-strativa-database"));

    QFile stampedFile(stamped);
    QVERIFY(stampedFile.open(QIODevice::ReadOnly));
    QByteArray bytes = stampedFile.readAll();
    stampedFile.close();
    // Blanking the four bytes at offset 68, the same bytes the package check later reads as
    // "STRV", removes the stamp and leaves the rest of an ordinary SQLite file.
    bytes.replace(68, 4, QByteArray(4, '\0'));
    const QString plain = tmp_.filePath(QStringLiteral("other.sqlite"));
    QFile plainFile(plain);
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    plainFile.write(bytes);
    plainFile.close();
    // Without the stamp, the same .sqlite file must fall back to the generic SQLite type, so the
    // definition claims files by their content and not by their extension.
    QCOMPARE(mime.mimeTypeForFile(plain).name(), QStringLiteral("application/vnd.sqlite3"));
}

void InstallTest::manPagesRender_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("mentions");
    // Each row pairs a page name with strings that must appear in its rendered text.
    QTest::newRow("strativa") << "strativa"
                              << QStringList{"strativa - reference database", "[FILE | LOCATION]",
                                             "strativa-cli(1)"};
    QTest::newRow("strativa-cli") << "strativa-cli" << QStringList{"items --db",  "--like",    "--width",
                                                                   "--long",      "Half-Life", "EXIT STATUS",
                                                                   "ENVIRONMENT", "EXAMPLES",  "--output -"};
}

void InstallTest::manPagesRender()
{
    QFETCH(QString, page);
    QFETCH(QStringList, mentions);
    const QString man = tool(QStringLiteral("man"));
    QVERIFY(!man.isEmpty());
    QProcessEnvironment env = cleanEnvironment();
    // A terminal of 80 columns: examples and tables fit it.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    // An empty MAN_KEEP_FORMATTING is inserted into the environment; the overstrike sequences are
    // stripped below either way.
    env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    const Run r = run(
        man, {"--warnings", "-P", "cat", "-l", QDir(prefix_).filePath("share/man/man1/" + page + ".1.gz")},
        env);
    // --warnings together with an empty stderr makes any formatter warning fail the row.
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe("man -l", r)));
    // Plain text: no overstrike sequences in what is compared.
    QString text = r.out;
    // Removes every character-and-backspace pair, leaving the plain characters; the code points
    // U+2010 and U+2212 are then mapped to ASCII '-' so options compare as typed.
    text.remove(QRegularExpression(QStringLiteral(".\\x08")));
    text.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
    for (const QString& mention : mentions)
        QVERIFY2(text.contains(mention), qPrintable(mention + QStringLiteral(" not in:\n") + text));
    QVERIFY2(text.contains(QStringLiteral("Strativa " STRATIVA_VERSION)),
             "the page does not carry the version");
    // Every rendered line, examples and tables included, must fit the 80 columns set above.
    for (const QString& line : text.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(QStringLiteral("wider than 80 columns:\n") + line));
    // The files it names are where this installation put them.
    const QString installed = QDir(prefix_).filePath(QStringLiteral("share/strativa/dbgwfull.dll"));
    QVERIFY2(QFileInfo::exists(installed), qPrintable(installed));
    // Spaces and newlines are stripped before the search, because man may break or pad a long path
    // across lines; this edits the text in place, which is not used afterwards.
    QVERIFY2(text.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).contains(installed),
             qPrintable(installed + QStringLiteral(" not in:\n") + r.out));
}

void InstallTest::completionSourcesAndCompletes()
{
    const QString completion =
        QDir(prefix_).filePath(QStringLiteral("share/bash-completion/completions/strativa-cli"));
    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("PATH"), QDir(prefix_).filePath(QStringLiteral("bin")) + QLatin1Char(':') +
                                           env.value(QStringLiteral("PATH")));
    // The script reads the completion file's path from this variable; PATH is changed so the
    // installed strativa-cli comes first.
    env.insert(QStringLiteral("COMPLETION"), completion);
    // Each line: the words typed, then what the completion offers.
    const QString script = QStringLiteral(R"(set -e
source "$COMPLETION"
complete -p strativa-cli
offer() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _strativa_cli; echo "$* => ${COMPREPLY[*]}"; }
offer strativa-cli ite
offer strativa-cli list --ta
offer strativa-cli list --table dri
offer strativa-cli average --table HalfLife --unit Y
offer strativa-cli convert 1 U.S
offer strativa-cli average --mean geo
offer strativa-cli stats --js
offer strativa-cli copy --re
offer strativa-cli ''
)");
    // The script runs with set -e, so a failing source or a missing completion function ends bash
    // with a non-zero status and stderr output.
    const Run r = run(QStringLiteral("bash"), {"-c", script}, env);
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe("bash", r)));
    // The first line is what complete -p prints when the function is registered; the
    // drinking-water entry shows that completions containing spaces come back escaped.
    const QStringList expected{"complete -F _strativa_cli strativa-cli",
                               "strativa-cli ite => items",
                               "strativa-cli list --ta => --table",
                               "strativa-cli list --table dri => Drinking\\ Water\\ Standard",
                               "strativa-cli average --table HalfLife --unit Y => Years",
                               "strativa-cli convert 1 U.S => U.S.gal/day/ft2",
                               "strativa-cli average --mean geo => geometric",
                               "strativa-cli stats --js => --json",
                               "strativa-cli copy --re => --replace"};
    // The trailing newline makes each expected line match a whole output line, so an offer with
    // extra words does not pass.
    for (const QString& line : expected)
        QVERIFY2(r.out.contains(line + QLatin1Char('\n')),
                 qPrintable(line + QStringLiteral(" not in:\n") + r.out));

    // Every command the tool lists in its help is offered for the first word.
    const Run help = run(QDir(prefix_).filePath(QStringLiteral("bin/strativa-cli")), {"--help"}, env);
    QVERIFY2(help.status == 0, qPrintable(describe("strativa-cli --help", help)));
    const QString helpText =
        help.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList listed;
    for (const QString& line : helpText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listed << line.simplified().section(QLatin1Char(' '), 0, 0);
    QVERIFY2(listed.size() >= 10, qPrintable(help.out));
    // The call with an empty last word prints "strativa-cli " and then " => ", hence the two
    // spaces; the rest of that line is the list of first words offered.
    const QString firstWord =
        r.out.section(QStringLiteral("strativa-cli  => "), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList offered = firstWord.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& command : listed)
        QVERIFY2(offered.contains(command),
                 qPrintable(command + QStringLiteral(" not offered: ") + firstWord));
}

void InstallTest::installedProgramsStart()
{
    const QProcessEnvironment env = cleanEnvironment();
    const Run cli = run(QDir(prefix_).filePath(QStringLiteral("bin/strativa-cli")), {"--version"}, env);
    QVERIFY2(cli.status == 0, qPrintable(describe("strativa-cli", cli)));
    QCOMPARE(cli.out, QStringLiteral("strativa-cli " STRATIVA_VERSION "\n"));
    // Needs no display for its version.
    QProcessEnvironment noDisplay = env;
    // Without DISPLAY or QT_QPA_PLATFORM, the GUI program has to print its version before it needs
    // any display.
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run gui = run(QDir(prefix_).filePath(QStringLiteral("bin/strativa")), {"--version"}, noDisplay);
    QVERIFY2(gui.status == 0, qPrintable(describe("strativa", gui)));
    QCOMPARE(gui.out, QStringLiteral("strativa " STRATIVA_VERSION "\n"));
}

void InstallTest::debianPackageHoldsTheProgramAndRuns()
{
    const QString dpkgDeb = tool(QStringLiteral("dpkg-deb"));
    QVERIFY(!dpkgDeb.isEmpty());
    QVERIFY(!tool(QStringLiteral("dpkg-shlibdeps")).isEmpty());
    const QString out = tmp_.filePath(QStringLiteral("package"));
    // -B puts the generated package under the temporary folder; the timeout of 600000 ms allows
    // ten minutes.
    const Run cpack =
        run(QStringLiteral(STRATIVA_CPACK),
            {"-G", "DEB", "-B", out, "--config", QStringLiteral(STRATIVA_BUILD_DIR "/CPackConfig.cmake")},
            cleanEnvironment(), 600000);
    QVERIFY2(cpack.status == 0, qPrintable(describe("cpack", cpack)));
    // The expected file name fixes the amd64 architecture, matching the Architecture field checked
    // below.
    const QString deb = QDir(out).filePath(QStringLiteral("strativa_" STRATIVA_VERSION "_amd64.deb"));
    QVERIFY2(QFileInfo::exists(deb), qPrintable(cpack.out));

    // Each expected path ends in a newline, so it must end a line of the listing instead of being
    // the start of a longer name.
    const Run contents = run(dpkgDeb, {"--contents", deb});
    QVERIFY2(contents.status == 0, qPrintable(describe("dpkg-deb --contents", contents)));
    for (const char* path :
         {"./usr/bin/strativa\n", "./usr/bin/strativa-cli\n",
          "./usr/share/applications/com.corvane.Strativa.desktop\n",
          "./usr/share/metainfo/com.corvane.Strativa.metainfo.xml\n",
          "./usr/share/mime/packages/com.corvane.Strativa.xml\n",
          "./usr/share/icons/hicolor/scalable/apps/com.corvane.Strativa.svg\n",
          "./usr/share/man/man1/strativa-cli.1.gz\n",
          "./usr/share/bash-completion/completions/strativa-cli\n", "./usr/share/strativa/dbgwfull.dll\n",
          "./usr/share/strativa/literature/README.md\n", "./usr/share/doc/strativa/copyright\n",
          "./usr/share/doc/strativa/changelog.gz\n"})
        QVERIFY2(contents.out.contains(QLatin1String(path)),
                 qPrintable(QString::fromLatin1(path) + contents.out));

    const Run depends = run(dpkgDeb, {"--field", deb, "Depends"});
    QVERIFY2(depends.status == 0, qPrintable(describe("dpkg-deb --field", depends)));
    // What the program loads at run time is in the list, not only what it links: the SQL drivers
    // of files and team servers, the SVG plugins of icon themes, the X11 platform plugin (in
    // libqt6gui6) and xdg-open for the guide and exported workbooks.
    QStringList named;
    // A Depends value such as "libc6 (>= 2.34), libpq5 | foo" is split at commas and then at '|',
    // and the first word of each part is kept, giving "libc6", "libpq5" and "foo"; any alternative
    // counts as named.
    for (const QString& entry : depends.out.split(QLatin1Char(',')))
        for (const QString& alternative : entry.split(QLatin1Char('|')))
            named << alternative.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char* package :
         {"libqt6core6", "libqt6sql6", "libqt6widgets6", "libqt6gui6", "libqt6sql6-sqlite", "libqt6sql6-psql",
          "libqt6svg6", "libqt6charts6", "libpq5", "libxlsxwriter4", "xdg-utils"})
        QVERIFY2(named.contains(QLatin1String(package)),
                 qPrintable(QString::fromLatin1(package) + " not in " + depends.out));
    // dpkg-deb prints the requested fields in the order given, one "Name: value" line each.
    const Run package = run(dpkgDeb, {"--field", deb, "Package", "Version", "Architecture"});
    QCOMPARE(package.out,
             QStringLiteral("Package: strativa\nVersion: " STRATIVA_VERSION "\nArchitecture: amd64\n"));

    // Debian's own checker finds no error in it.
    const QString lintian = tool(QStringLiteral("lintian"));
    QVERIFY(!lintian.isEmpty());
    // --fail-on error sets the exit status; the search for "E: " fails the check on any error line
    // that still exits 0.
    const Run lint = run(lintian, {"--fail-on", "error", "--display-info", deb}, cleanEnvironment(), 600000);
    QVERIFY2(lint.status == 0 && !lint.out.contains(QLatin1String("E: ")),
             qPrintable(describe("lintian", lint)));
    // The executables are built with the distribution's hardening flags.
    for (const char* tag :
         {"hardening-no-bindnow", "hardening-no-fortify-functions", "hardening-no-relro", "hardening-no-pie"})
        QVERIFY2(!lint.out.contains(QLatin1String(tag)), qPrintable(describe("lintian", lint)));

    // Unpacked into a clean root, the tool runs and finds its templates under usr/share.
    const QString root = tmp_.filePath(QStringLiteral("root"));
    // Extraction only unpacks the files into root; no maintainer scripts are run, so the program
    // must work from the unpacked tree alone.
    const Run extract = run(dpkgDeb, {"-x", deb, root});
    QVERIFY2(extract.status == 0, qPrintable(describe("dpkg-deb -x", extract)));
    const QString cli = QDir(root).filePath(QStringLiteral("usr/bin/strativa-cli"));
    const Run version = run(cli, {"--version"}, cleanEnvironment());
    QVERIFY2(version.status == 0, qPrintable(describe("strativa-cli --version", version)));
    QCOMPARE(version.out, QStringLiteral("strativa-cli " STRATIVA_VERSION "\n"));
    const QString made = tmp_.filePath(QStringLiteral("from-package.sqlite"));
    // Creating a default database needs the packaged templates, which the environment no longer
    // points to, so they must be found from the unpacked layout.
    const Run created = run(cli, {"new", "--db", made, "--default"}, cleanEnvironment());
    QVERIFY2(created.status == 0, qPrintable(describe("strativa-cli new", created)));
    QFile madeFile(made);
    QVERIFY(madeFile.open(QIODevice::ReadOnly));
    // The first 72 bytes cover the four at offset 68, which must carry the stamp the MIME
    // definition recognises.
    QCOMPARE(madeFile.read(72).mid(68, 4), QByteArray("STRV"));

    // The man pages name the package's folders, not those of the build's own prefix.
    for (const char* page : {"strativa", "strativa-cli"}) {
        // zcat reads the page source itself, so the check covers the text the package ships and
        // not what man renders from it.
        const Run text =
            run(QStringLiteral("zcat"),
                {QDir(root).filePath(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(QLatin1String(page)))});
        QVERIFY2(text.status == 0, qPrintable(describe("zcat", text)));
        QVERIFY2(text.out.contains(QLatin1String("/usr/share/strativa/dbgwfull.dll")), qPrintable(text.out));
        // No build-prefix path, no CPack staging folder and no unreplaced placeholder may remain
        // in the packaged pages.
        QVERIFY2(!text.out.contains(QLatin1String("/usr/local")) &&
                     !text.out.contains(QLatin1String("_CPack")) &&
                     !text.out.contains(QLatin1String("@DATADIR@")),
                 qPrintable(text.out));
    }
}

// Creates the application object without a GUI and runs every slot of the test object in order.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
