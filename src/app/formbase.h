#pragma once

#include "files/sourceformat.h"

#include <QByteArray>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QFrame;
class QMenu;
class QPushButton;

namespace norvast {

class CodePage;
class FileOpenDialog;
class Notice;
class ProgressBar;
class StaleMark;
class TextView;
class ViewSync;
struct LayoutInput;

// The main window: one source file shown twice, before and after comment removal, with the
// buttons that load, convert and save it. The current file lives only in the captions of
// lblLoadFolder and lblLoadFileName; every handler reads it back from there.
class TfrmBase : public QWidget {
    Q_OBJECT
public:
    // `codePage` is the 8-bit code page of every conversion; the program passes the system's.
    explicit TfrmBase(const CodePage& codePage, QWidget* parent = nullptr);
    ~TfrmBase() override;

    // Components, named as in the window's design.
    QFrame* pnlSelectFile = nullptr;
    QFrame* pnlPreFile = nullptr;
    QFrame* pnlPostFile = nullptr;
    QLabel* lblFileSelectTitle = nullptr;
    QLabel* lblTransFileName = nullptr;
    TextView* rePreFile = nullptr;
    QLabel* lblOrgFileName = nullptr;
    TextView* rePostFile = nullptr;
    QPushButton* btnFileLoad = nullptr;
    QPushButton* btnCommentDelete = nullptr;
    QPushButton* btnTransFileSave = nullptr;
    ProgressBar* pbTransStatus = nullptr;
    FileOpenDialog* OpenDialog = nullptr;
    QFrame* pnlGroup = nullptr;
    QFrame* pnlFileFolder = nullptr;
    QFrame* pnlFileName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblLoadFolder = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblLoadFileName = nullptr;

    // Event handlers; each ignores its sender.
    void FormResize(QObject* Sender);
    void btnFileLoadClick(QObject* Sender);
    void btnCommentDeleteClick(QObject* Sender);
    void FormCreate(QObject* Sender);
    void btnTransFileSaveClick(QObject* Sender);
    void FormActivate(QObject* Sender);

    void UpdateSaveButtonState();

    // Loads the file at `path` as a confirmed open dialog does: labels, views, backup folder,
    // captions and the save button's state.
    void loadChosenFile(const QString& path);
    // Loads a file handed over from outside (the command line, a drop) the same way; a failure
    // is shown in the error box.
    void openFromOutside(const QString& path);

    // The current file's paths, read from the two labels at the moment of the call.
    QString LoadPath() const;
    QString SourcePath() const;
    QString BackupFolderPath() const;
    QString BackupFilePath() const;

    const CodePage& codePage() const { return *codePage_; }

    // The window's notice, beside the title strip's caption: it tells without asking.
    Notice* notice() const { return notice_; }
    // Tells what a save did; `prominent` for what the user must not miss (the file had been
    // changed on disk since it was loaded).
    void showSaveNotice(const QString& text, bool prominent = false);

    // Whether the converted view is marked as no longer following the original view: it was
    // edited after the last run.
    bool isConvertedViewStale() const;

    // Reads the current file again, as 8-bit text in code page `number`, which from then on
    // is the code page of every conversion and save; with no file loaded, only the code page
    // changes. A file that cannot be read so leaves the window and its code page as they were.
    void reloadInCodePage(int number);
    // The original view's context menu: the view's own entries and the code pages to read the
    // file again in, the current one checked. The caller owns it.
    QMenu* createPreFileMenu();

    // Moves both views to the next (`direction` 1) or previous (-1) line that the last run
    // changed, from the caret's line of the view that has the focus.
    void goToChange(int direction);

    // The pause after each line of a run: 5 ms, which paces the progress bar. Tests that only
    // need a run's result set it to zero. Not for use outside tests.
    void setPausePerLineForTesting(std::chrono::milliseconds pause) { pausePerLine_ = pause; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createComponents();
    void createSelectFilePanel();
    void createViewPanels();
    void bindEvents();
    void setMinimumWindowSize();
    LayoutInput layoutInput(const QWidget& window) const;

    std::unique_ptr<CodePage> codePage_;
    std::unique_ptr<FileOpenDialog> openDialog_;
    std::unique_ptr<ViewSync> viewSync_;
    std::unique_ptr<StaleMark> staleMark_;
    Notice* notice_ = nullptr;
    bool activated_ = false;
    // Whether the converted view holds the result of a run that the original view has not
    // been edited after.
    bool runShown_ = false;
    std::chrono::milliseconds pausePerLine_;

    // The file as the last load read it: its exact bytes become the backup while the original
    // view is unedited, and its format is the one both files are written in.
    struct LoadedFile {
        QByteArray bytes;
        SourceFormat format = SourceFormat::CodePage;
    };
    std::optional<LoadedFile> loaded_;
};

// The single main window, set while it is being built and cleared if building fails.
extern TfrmBase* frmBase;

}  // namespace norvast
