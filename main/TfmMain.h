#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfmMain;
}
class KeyCapture;
class LazyPages;
class LineBreakValidator;
class WindowFields;

// The main window: ten pages of fields, the save command and the screenshot preview. The fields
// are the data; nothing copies them.
class TfmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    void FormCreate();
    void FormActivate();
    void tsExitShow();
    void btSaveClick();
    void btScreenShotClick();
    void btGameDirClick();

    // The folder the save writes into.
    const QString &gameFolder() const { return gameFolder_; }

    KeyCapture &keyCapture() const { return *keyCapture_; }
    // Fills every page not yet shown, as a save does before reading the fields.
    void fillPages();

protected:
    bool event(QEvent *event) override;

private:
    void ShowScreenShot(quint8 preset);
    void setGameFolder(const QString &folder);
    void setUpFields(QWidget *page);
    const WindowFields &fields();

    std::unique_ptr<Ui::TfmMain> ui;
    std::unique_ptr<WindowFields> fields_;
    LineBreakValidator *lineBreaks_;
    KeyCapture *keyCapture_;
    LazyPages *pages_;
    QString CfgName; // the config name as the save last used it
    QString gameFolder_;
    bool activated_ = false;
};

extern TfmMain *fmMain;
