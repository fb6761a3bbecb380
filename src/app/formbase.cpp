#include "app/formbase.h"

#include "app/savenotice.h"

#include "app/changedlines.h"
#include "app/codepagehint.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/outsidefile.h"
#include "app/stalemark.h"
#include "app/viewsync.h"
#include "convert/conversionrun.h"
#include "convert/inputconversion.h"
#include "files/paths.h"
#include "files/sourcecontent.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "widgets/application.h"
#include "widgets/inputhold.h"
#include "widgets/notice.h"
#include "widgets/opendialog.h"
#include "widgets/painthold.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>

#include <utility>

namespace norvast {

TfrmBase* frmBase = nullptr;

namespace {

constexpr std::chrono::milliseconds kPausePerLine(5);

// Shows a run's progress on the bar; each change is painted at once. Between lines the window
// is kept painted while the user's input stays held, and a request to close ends the run.
class BarProgress final : public ConversionProgress {
public:
    BarProgress(ProgressBar& bar, InputHold& hold) : bar_(bar), hold_(hold) {}
    void setRange(int minimum, int maximum) override {
        bar_.setMin(minimum);
        bar_.setMax(maximum);
    }
    void setPosition(int position) override { bar_.setPosition(position); }
    void pause(std::chrono::milliseconds duration) override { hold_.pause(duration); }
    bool stopRequested() override { return hold_.closeRequested(); }

private:
    ProgressBar& bar_;
    InputHold& hold_;
};

}  // namespace

TfrmBase::TfrmBase(const CodePage& codePage, QWidget* parent)
    : QWidget(parent),
      codePage_(std::make_unique<CodePage>(codePage)),
      pausePerLine_(kPausePerLine) {
    frmBase = this;  // reachable while the components are built
    try {
        createComponents();
        bindEvents();
    } catch (...) {
        frmBase = nullptr;
        throw;
    }
    Application::dispatch([this] { FormCreate(this); });
}

TfrmBase::~TfrmBase() {
    if (frmBase == this)
        frmBase = nullptr;
}

void TfrmBase::bindEvents() {
    bindEvent(btnFileLoad, &QPushButton::clicked, this, &TfrmBase::btnFileLoadClick);
    bindEvent(btnCommentDelete, &QPushButton::clicked, this, &TfrmBase::btnCommentDeleteClick);
    bindEvent(btnTransFileSave, &QPushButton::clicked, this, &TfrmBase::btnTransFileSaveClick);
    installKeyboard(*this);
    rePreFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rePreFile, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Shown without a loop of its own; it goes when it closes.
        QMenu* menu = createPreFileMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(rePreFile->viewport()->mapToGlobal(at));
    });
    // An edit of the original view after a run leaves the converted view behind it.
    connect(rePreFile->document(), &QTextDocument::contentsChanged, this, [this] {
        if (runShown_)
            staleMark_->setStale(true);
    });
}

QMenu* TfrmBase::createPreFileMenu() {
    QMenu* menu = rePreFile->createStandardContextMenu();
    menu->addSeparator();
    // "Read again in code page"
    QMenu* codePages = menu->addMenu(QStringLiteral("다른 코드 페이지로 다시 읽기"));
    codePages->setObjectName(QStringLiteral("codePageMenu"));
    for (const CodePageChoice& choice : codePageChoices()) {
        QAction* action = codePages->addAction(choice.name);
        action->setData(choice.number);
        action->setCheckable(true);
        action->setChecked(choice.number == codePage().number());
        const int number = choice.number;
        connect(action, &QAction::triggered, this,
                [this, number] { Application::dispatch([&] { reloadInCodePage(number); }); });
    }
    return menu;
}

void TfrmBase::reloadInCodePage(int number) {
    const CodePage chosen(number);
    const CodePage previous = codePage();
    *codePage_ = chosen;
    if (!loaded_)
        return;
    try {
        loadChosenFile(LoadPath());
    } catch (...) {
        *codePage_ = previous;
        throw;
    }
}

void TfrmBase::showSaveNotice(const QString& text, bool prominent) {
    notice_->display(text, prominent ? Notice::Kind::Warning : Notice::Kind::Info);
}

bool TfrmBase::isConvertedViewStale() const {
    return staleMark_->isStale();
}

void TfrmBase::goToChange(int direction) {
    TextView* from = rePostFile->hasFocus() ? rePostFile : rePreFile;
    const int current = from->textCursor().blockNumber();
    std::optional<int> target;
    for (const LineMark& mark : from->lineMarks()) {
        if (direction > 0 && mark.line > current) {
            target = mark.line;
            break;
        }
        if (direction < 0 && mark.line < current)
            target = mark.line;
    }
    if (!target)
        return;
    rePreFile->showLine(*target);
    rePostFile->showLine(*target);
    // Each view centred the line by its own measures; the one the user reads leads.
    TextView* other = from == rePreFile ? rePostFile : rePreFile;
    other->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    other->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
}

void TfrmBase::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(*event->mimeData()))
        event->acceptProposedAction();
}

void TfrmBase::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFile(*event->mimeData()))
        event->acceptProposedAction();
}

void TfrmBase::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = droppedFile(*event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    openFromOutside(*file);
}

bool TfrmBase::event(QEvent* event) {
    // The window is the program's only form, so it is activated as a form once: other
    // applications and our own dialogs coming and going do not count.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        Application::dispatch([this] { FormActivate(this); });
    }
    return QWidget::event(event);
}

void TfrmBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Application::dispatch([this] { FormResize(this); });
}

void TfrmBase::FormCreate(QObject*) {
    viewSync_ = std::make_unique<ViewSync>(*rePreFile, *rePostFile);
    UpdateSaveButtonState();
}

void TfrmBase::FormActivate(QObject*) {
    UpdateSaveButtonState();
}

void TfrmBase::UpdateSaveButtonState() {
    btnTransFileSave->setEnabled(rePreFile->lines().count() == rePostFile->lines().count());
}

void TfrmBase::FormResize(QObject*) {
    // The window's own sizes are read through frmBase; a window that outlives it (once frmBase
    // is cleared) reads its own instead of reaching through a null pointer.
    const TfrmBase& window = frmBase != nullptr ? *frmBase : *this;
    const LayoutResult place = computeLayout(layoutInput(window));
    pnlPostFile->resize(place.postPanelWidth, pnlPostFile->height());
    btnFileLoad->move(btnFileLoad->x(), place.buttonsTop);
    btnCommentDelete->move(btnCommentDelete->x(), place.buttonsTop);
    btnTransFileSave->move(btnTransFileSave->x(), place.buttonsTop);
    pnlSelectFile->resize(pnlSelectFile->width(), place.selectPanelHeight);
    btnFileLoad->move(place.loadButtonLeft, btnFileLoad->y());
    btnCommentDelete->move(place.deleteButtonLeft, btnCommentDelete->y());
    btnTransFileSave->move(place.saveButtonLeft, btnTransFileSave->y());
    // Docking follows the new panel sizes.
    layout()->setGeometry(rect());
}

LayoutInput TfrmBase::layoutInput(const QWidget& window) const {
    return {
        .windowOuterWidth = window.frameGeometry().width(),
        .windowClientWidth = window.width(),
        .titleClientHeight = lblFileSelectTitle->height(),
        .folderClientHeight = lblLoadFolder->height(),
        .nameClientHeight = lblLoadFileName->height(),
        .progressClientHeight = pbTransStatus->height(),
        .loadButtonClientHeight = btnFileLoad->height(),
        .groupOuterHeight = pnlGroup->height(),
        .deleteButtonOuterWidth = btnCommentDelete->width(),
        .saveButtonClientWidth = btnTransFileSave->width(),
    };
}

void TfrmBase::btnCommentDeleteClick(QObject*) {
    UpdateSaveButtonState();
    runShown_ = false;
    staleMark_->setStale(false);
    // The run holds the window's thread. Between lines it serves paint and exposure, so the
    // window stays drawn; what the user does meanwhile is dropped instead of being carried out
    // after it, except a request to close, which ends the run: nothing has been written yet.
    InputHold hold;
    {
        // The bar paints each step at once, and with it whatever else waits for paint: the
        // views, which change with every line, wait for the end of the run instead and are
        // painted once.
        const PaintHold views({rePreFile, rePostFile});
        BarProgress progress(*pbTransStatus, hold);
        // The converted view takes the run's lines as one edit and lays them out once.
        const OneEdit edit(*rePostFile);
        runConversion(rePreFile->lines(), rePostFile->lines(), codePage(), &progress,
                      pausePerLine_);
    }
    if (!hold.closeRequested()) {
        UpdateSaveButtonState();
        const ChangedLines changed = findChangedLines(rePreFile->lines(), rePostFile->lines());
        rePreFile->setLineMarks(changed.original);
        rePostFile->setLineMarks(changed.converted);
        runShown_ = true;
        // "N changed lines of M; next/previous change: F7, Shift+F7"
        notice_->display(QStringLiteral("변경된 줄 %1개 / 전체 %2줄 · 다음/이전 변경: F7, Shift+F7")
                             .arg(changed.original.size())
                             .arg(rePreFile->lines().count()));
    }
    hold.release();
    if (hold.closeRequested())
        close();
}

void TfrmBase::openFromOutside(const QString& path) {
    Application::dispatch([&] { loadChosenFile(chosenPathFromOutside(path)); });
}

QString TfrmBase::LoadPath() const {
    return norvast::LoadPath(lblLoadFolder->text(), lblLoadFileName->text());
}

QString TfrmBase::SourcePath() const {
    return norvast::SourcePath(lblLoadFolder->text(), lblLoadFileName->text());
}

QString TfrmBase::BackupFolderPath() const {
    return norvast::BackupFolderPath(lblLoadFolder->text());
}

QString TfrmBase::BackupFilePath() const {
    return norvast::BackupFilePath(lblLoadFolder->text(), lblLoadFileName->text());
}

void TfrmBase::btnFileLoadClick(QObject*) {
    if (!OpenDialog->Execute())
        return;
    loadChosenFile(OpenDialog->fileName());
}

void TfrmBase::loadChosenFile(const QString& path) {
    // The name is kept as chosen, whatever the code page holds: its 8-bit form can name
    // another file ("??.bas" for "한글.bas" under code page 1252), which a save would replace.
    const SplitPath chosen = splitChosenPath(path);

    // Read the file before anything changes: a load that fails leaves the window as it was,
    // so a later save can only write the previous text to the previous file.
    const QString loadPath = norvast::LoadPath(chosen.folder, chosen.name);
    const InputConversion input = InputConversion::read(loadPath, codePage());
    // The views hold one text; the modules of a document are not shown.
    if (input.isDocument())
        requireText(input.bytes(), loadPath);
    LoadedSource source = decodeSource(input.bytes(), codePage());
    const CodePageHint hint = source.format == SourceFormat::CodePage
                                  ? hintForLoaded(source.bytes, source.lines, codePage().number())
                                  : CodePageHint{};

    runShown_ = false;  // the converted view is emptied below
    staleMark_->setStale(false);
    notice_->dismiss();
    lblLoadFolder->setText(chosen.folder);
    lblLoadFileName->setText(chosen.name);
    rePreFile->setLines(source.lines);
    rePreFile->document()->setModified(false);  // edits from here on change the backup
    loaded_ = LoadedFile{std::move(source.bytes), source.format};
    rePostFile->lines().clear();
    CreateFolderChain(BackupFolderPath());  // a folder that cannot be made shows at the save
    lblOrgFileName->setText(SourcePath());
    staleMark_->setCaption(BackupFilePath());
    UpdateSaveButtonState();
    if (hint.worthTelling())
        notice_->display(hintText(hint, codePage().number()), Notice::Kind::Warning);
}

void TfrmBase::btnTransFileSaveClick(QObject*) {
    // Before any load the labels hold their design captions, which name no file: nothing is
    // written, and the message is the one the folder derived from them would give.
    if (!loaded_)
        throw Exception(messages::unableToCreateDirectory());
    lblOrgFileName->setText(SourcePath());
    staleMark_->setCaption(BackupFilePath());

    const SourceFormat format = savedFormat(loaded_->format);
    // Unedited, the original view is exactly the file that was loaded.
    QByteArray backup =
        rePreFile->document()->isModified()
            ? encodeSaveFormat(rePreFile->lines().toStringList(), format, codePage())
            : loaded_->bytes;
    QByteArray converted = encodeSaveFormat(rePostFile->lines().toStringList(), format, codePage());
    const SaveReport report = saveWithBackup(savePlanFor(
        lblLoadFolder->text(), lblLoadFileName->text(), std::move(backup), std::move(converted)));
    pbTransStatus->setPosition(0);
    const SaveNotice notice = saveNoticeFor(report, loaded_->bytes);
    showSaveNotice(notice.text, notice.prominent);
}

}  // namespace norvast
