#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfmScreen;
}
class ImageView;

// The preview window: one image, shown modally over the main window.
class TfmScreen : public QDialog
{
    Q_OBJECT

public:
    explicit TfmScreen(QWidget *parent = nullptr);
    ~TfmScreen() override;

    ImageView *imScreen() const;

    // Shows the window modally; centred on the screen the first time, afterwards where it was left.
    void showModally();

    // Loads the screenshot into imScreen (throws PictureError, leaving picture and hint as they
    // were), sets the hint to the description and shows the window modally.
    void preview(const QString &fileName, const QString &description);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPoint centredPosition() const;

    std::unique_ptr<Ui::TfmScreen> ui;
    bool shownBefore_ = false;
    bool placing_ = false;
    bool activated_ = false;
    int placings_ = 0;
};

extern TfmScreen *fmScreen;
