#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class TfmMain;
}
class BindingMarks;
class KeyCapture;
class LazyPages;
class LineBreakValidator;
class OpenFlow;
class SaveFlow;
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
    void btOpenClick();

    // Opens a config as the open button does once a file is chosen.
    void openConfig(const QString &path);
    OpenFlow &openFlow() const { return *openFlow_; }
    void btGameDirClick();

    // The folder the save writes into.
    const QByteArray &gameFolder() const { return gameFolder_; }

    KeyCapture &keyCapture() const { return *keyCapture_; }
    // Fills every page not yet shown, as a save does before reading the fields.
    void fillPages();

protected:
    bool event(QEvent *event) override;

private:
    void ShowScreenShot(quint8 preset);
    void setGameFolder(const QByteArray &folder);
    void chooseOtherFolder();
    // The box ticked exactly where autoexec.cfg of the game folder runs the config of that name.
    void showAutoExec();
    void setUpFields(QWidget *page);
    std::array<QWidget *, 3> bindingPages() const;
    bool isBindingPage(const QWidget *page) const;
    // Every field of the window. The pages are made when first shown, so whatever reads or
    // fills fields (the save, the preview button, opening a config) takes them from here, which
    // makes the pages not yet shown first.
    const WindowFields &fields();

    std::unique_ptr<Ui::TfmMain> ui;
    std::unique_ptr<WindowFields> fields_;
    LineBreakValidator *lineBreaks_;
    KeyCapture *keyCapture_;
    BindingMarks *marks_;
    LazyPages *pages_;
    std::unique_ptr<SaveFlow> saveFlow_;
    std::unique_ptr<OpenFlow> openFlow_;
    QString CfgName;        // the config name as the save last used it
    QByteArray gameFolder_; // the file system's bytes
    bool activated_ = false;
};

extern TfmMain *fmMain;
