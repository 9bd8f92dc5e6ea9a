/*
 * Shows the product picture as a frameless splash dialog centred on the primary screen, and closes
 * it by itself. The constructor builds the widgets. showEvent centres the dialog and starts a 100
 * ms timer. Each tick of Timer1Timer moves the hidden gauge on by 2 and turns the small animation.
 * The dialog accepts itself when the gauge reaches 50, which takes 25 ticks.
 */
#include "uSplash.h"

#include "Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace strativa {

TFRM_Splash::TFRM_Splash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FRM_Splash"));
    setWindowTitle(QStringLiteral("Carregando o sistema..."));
    // The dialog is not freed when it closes, so its owner can still read the accepted result
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(502, 377);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("IMG_Product"));
    // The picture fills the whole fixed 502×377 client area, so any widget placed below y=377 is
    // out of sight.
    picture->setGeometry(0, 0, 502, 377);
    picture->setPixmap(pictures::productPicture(QSize(502, 377)));

    // These sit below the picture, outside the visible area: only the picture is seen.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range is 0..60, but the splash stops at 50, so a full gauge is never reached.
    ProgressBar1->setRange(0, 60);
    ProgressBar1->setValue(0);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: navy; }"));
    ProgressBar1->setGeometry(8, 400, 486, 16);

    LBL_Mensagem = new QLabel(QStringLiteral("Inicializando o sistema..."), this);
    LBL_Mensagem->setObjectName(QStringLiteral("LBL_Mensagem"));
    QFont bold = LBL_Mensagem->font();
    bold.setBold(true);
    LBL_Mensagem->setFont(bold);
    LBL_Mensagem->setAlignment(Qt::AlignCenter);
    LBL_Mensagem->setGeometry(8, 420, 486, 20);

    ANM_Computer = new QLabel(this);
    ANM_Computer->setObjectName(QStringLiteral("ANM_Computer"));
    ANM_Computer->setGeometry(8, 444, 48, 48);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFRM_Splash::Timer1Timer);
}

void TFRM_Splash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres by subtracting the dialog's own centre from the centre of the screen's free area.
    // With no primary screen the dialog keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The timer starts only on show, so building the dialog without showing it never closes it.
    Timer1->start();
}

void TFRM_Splash::Timer1Timer()
{
    // The small animation below the picture turns with the ticks.
    static const char* const frames[] = {"|", "/", "-", "\\"};
    // frame_ counts ticks, and % 4 cycles through the four characters.
    ANM_Computer->setText(QString::fromLatin1(frames[frame_++ % 4]));

    ProgressBar1->setValue(ProgressBar1->value() + 2);
    // Starting at 0 with steps of 2, the value reaches exactly 50 on the 25th tick, and accept()
    // ends a modal exec().
    if (ProgressBar1->value() >= 50) {
        Timer1->stop();
        accept();
    }
}

} // namespace strativa
