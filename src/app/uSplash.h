#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace strativa {

// The start-up picture. It closes itself once the gauge reaches 50 of 60 (about 2.5 seconds).
class TFRM_Splash : public QDialog {
    Q_OBJECT

public:
    explicit TFRM_Splash(QWidget* parent = nullptr);

public slots:
    // One tick of Timer1: the gauge grows by 2; at 50 or more the splash closes.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer* Timer1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LBL_Mensagem = nullptr;
    QLabel* ANM_Computer = nullptr;
    int frame_ = 0;
};

} // namespace strativa
