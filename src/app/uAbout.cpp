/*
 * Builds the about dialog from the product settings and the program's version: a picture, text
 * lines and up to three clickable links in a white panel above an OK button. Each link is a
 * LinkLabel whose click calls openLink with the URL from emailUrl, homePageUrl or ftpUrl, and
 * openLink passes it to the opener given at construction. A link whose text is empty is not
 * created, so its label pointer stays null. The URL getters then return an empty URL, and openLink
 * does nothing with it.
 */
#include "uAbout.h"

#include "Pictures.h"
#include "settings/ProductInfo.h"
#include "widgets/BusyCursor.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifndef STRATIVA_VERSION
#define STRATIVA_VERSION "0"
#endif

namespace strativa {

namespace {

// An underlined navy label that reports a click.
class LinkLabel final : public QLabel {
public:
    // The callback is held until a left-button release inside the label; the underline, navy
    // colour and hand cursor only make the label look like a link.
    LinkLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
        setPalette(pal);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a release inside the label counts, so the user can cancel a click by dragging off
        // it before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

// Only the title and close button are asked for, so the box has no minimize or maximize buttons,
// and the fixed size keeps it from being resized.
TfrmAbout::TfrmAbout(UrlOpener opener, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      opener_(std::move(opener))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Strativa"));
    setFixedSize(498, 416);

    const ProductInfo info = loadProductInfo();
    // The FTP line shows ftpName but opens this address, so the shown text and the target can
    // differ.
    ftpAddress_ = info.ftpUrl;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgProduct"));
    picture->setPixmap(pictures::productPicture(QSize(482, 220)));
    picture->setFixedSize(482, 220);
    layout->addWidget(picture);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlInfo"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* grid = new QGridLayout(panel);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // row only advances when a line is added, so an empty credit or contact text leaves no blank
    // row in the grid.
    const auto addLine = [&](const QString& name, const QString& text) {
        if (text.isEmpty())
            return;
        auto* label = new QLabel(text, panel);
        label->setObjectName(name);
        label->setWordWrap(true);
        grid->addWidget(label, row++, 0, 1, 2);
    };
    // The version is the program's own, shown whether or not the product settings are there.
    addLine(QStringLiteral("lblVersion"),
            QStringLiteral("Strativa %1").arg(QStringLiteral(STRATIVA_VERSION)));
    addLine(QStringLiteral("lblCredits"), info.credits);
    addLine(QStringLiteral("lblContact"), info.contact);
    const auto addLink = [&](const QString& caption, const QString& name, const QString& text,
                             QLabel*& target) {
        if (text.isEmpty())
            return;
        auto* captionLabel = new QLabel(caption, panel);
        captionLabel->setObjectName(name + QStringLiteral("Caption"));
        // The callback chooses its URL by the captured name at click time, so it reads the label
        // text as it is then.
        auto* link = new LinkLabel(
            text,
            [this, name] {
                if (name == QLatin1String("lblEmail"))
                    openLink(emailUrl());
                else if (name == QLatin1String("lblHomePage"))
                    openLink(homePageUrl());
                else
                    openLink(ftpUrl());
            },
            panel);
        link->setObjectName(name);
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(link, row++, 1);
        // target stays null when the text is empty; the matching URL getter then returns an empty
        // URL.
        target = link;
    };
    addLink(QStringLiteral("Email:"), QStringLiteral("lblEmail"), info.email, lblEmail);
    addLink(QStringLiteral("Site:"), QStringLiteral("lblHomePage"), info.homePage, lblHomePage);
    addLink(QStringLiteral("Ftp:"), QStringLiteral("lblFtp"), info.ftpName, lblFtp);
    // The stretch below the last used row keeps the lines packed at the top of the panel.
    grid->setRowStretch(row, 1);
    layout->addWidget(panel, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

QUrl TfrmAbout::emailUrl() const
{
    return lblEmail ? QUrl(QStringLiteral("mailto:") + lblEmail->text()) : QUrl();
}

QUrl TfrmAbout::homePageUrl() const
{
    // fromUserInput turns text written without a scheme, such as a bare host name, into a web URL.
    return lblHomePage ? QUrl::fromUserInput(lblHomePage->text()) : QUrl();
}

QUrl TfrmAbout::ftpUrl() const
{
    return lblFtp ? QUrl::fromUserInput(ftpAddress_) : QUrl();
}

void TfrmAbout::openLink(const QUrl& url)
{
    // The desktop reports its own failures; nothing more to say here.
    BusyCursor busy;
    // An empty URL from a hidden link is invalid, so it ends here without opening anything, as
    // does a missing opener.
    if (url.isValid() && opener_)
        opener_(url);
}

} // namespace strativa
