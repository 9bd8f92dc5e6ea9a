#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QUrl;

namespace strativa {

// The about box: product picture, credit and contact lines and three links, all from the
// product settings (an empty text hides its line).
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    explicit TfrmAbout(UrlOpener opener, QWidget* parent = nullptr);

    // What each link opens (empty when its line is hidden).
    QUrl emailUrl() const;
    QUrl homePageUrl() const;
    QUrl ftpUrl() const;

private:
    void openLink(const QUrl& url);

    UrlOpener opener_;
    QLabel* lblEmail = nullptr;
    QLabel* lblHomePage = nullptr;
    QLabel* lblFtp = nullptr;
    QString ftpAddress_;
};

} // namespace strativa
