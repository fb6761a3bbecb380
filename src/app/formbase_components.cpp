// Builds the main window's components with the names, captions, sizes, colours and fonts of
// its design. Sizes are at 96 pixels per inch; the toolkit scales them on other screens.
#include "app/appicon.h"
#include "app/designfonts.h"
#include "app/formbase.h"
#include "app/layout.h"
#include "app/stalemark.h"
#include "widgets/alignlayout.h"
#include "widgets/application.h"
#include "widgets/notice.h"
#include "widgets/opendialog.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace norvast {
namespace {

// Windows' system colours as the design names them.
const QColor clBtnFace(240, 240, 240);
const QColor clGradientActiveCaption(185, 209, 234);
const QColor clBackground(0, 0, 0);
const QColor clCream(255, 251, 240);
const QColor clWindowText(0, 0, 0);

// Starts from the widget's current palette, so colour roles other than these two keep their
// values. No colour group is named, so the colours hold for the active, inactive and disabled
// states alike.
void paint(QWidget* widget, const QColor& background, const QColor& text = clWindowText) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    // Without this a child widget leaves its background to its parent, and the Window colour set
    // above would not show.
    widget->setAutoFillBackground(true);
}

// The geometry is relative to the parent, which also owns the frame. A raised panel draws a one
// pixel edge inside its own rectangle, so its children start at 1 and are two pixels narrower: 763
// in a panel of 765.
QFrame* panel(const char* name, QWidget* parent, QRect geometry, bool raised) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    if (raised) {
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setLineWidth(1);
    } else {
        frame->setFrameStyle(QFrame::NoFrame);
    }
    return frame;
}

QLabel* label(const char* name, QWidget* parent, QRect geometry, const QString& caption,
              Qt::Alignment horizontal, const QColor& background,
              const QColor& text = clWindowText) {
    auto* widget = new QLabel(caption, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    // Vertical centring is added here, so callers pass the horizontal part alone.
    widget->setAlignment(horizontal | Qt::AlignVCenter);
    // Captions can hold file names and paths. Under Qt's default detection, text that looks like
    // markup would be drawn as rich text.
    widget->setTextFormat(Qt::PlainText);
    paint(widget, background, text);
    return widget;
}

QPushButton* button(const char* name, QWidget* parent, QRect geometry, const QString& caption) {
    auto* widget = new QPushButton(caption, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    // Enter is left to the event filter that installKeyboard puts on the buttons, which acts on
    // the focused one.
    widget->setAutoDefault(false);
    return widget;
}

TextView* view(const char* name, QWidget* parent, QRect geometry) {
    auto* widget = new TextView(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    widget->setFont(tahomaHangeul());
    // Tab moves the focus on instead of entering a tab character; otherwise the tab order set in
    // createComponents would end in the left view.
    widget->setTabChangesFocus(true);
    return widget;
}

}  // namespace

// The order matters: the panels and their children must exist before the layout, the tab order and
// the minimum size refer to them.
void TfrmBase::createComponents() {
    setObjectName(QStringLiteral("frmBase"));
    setWindowTitle(QStringLiteral("VB 6.0 Norvast"));
    setWindowIcon(appIcon());
    setFont(tahoma());
    paint(this, clBtnFace);
    // The design sizes add up to this: 105 for the top panel and 525 for the views make 630, and
    // 384 and 381 for the two views make 765.
    resize(765, 630);
    setAcceptDrops(true);  // a file dropped anywhere on the window is loaded

    createSelectFilePanel();
    createViewPanels();

    auto* layout = new AlignLayout(this);
    layout->addWidget(pnlSelectFile, Align::Top);
    layout->addWidget(pnlPreFile, Align::Client);
    layout->addWidget(pnlPostFile, Align::Right);

    // The unique_ptr owns the dialog. OpenDialog is a plain pointer to the same object, so it must
    // not be deleted or used after openDialog_ is reset.
    openDialog_ = std::make_unique<FileOpenDialog>(this);
    OpenDialog = openDialog_.get();
    // Captions and patterns alternate between the bars, which makes three pairs here; a missing
    // bar would shift the pairs after it.
    OpenDialog->setFilter(QStringLiteral("BAS|*.bas|FRM|*.frm|All File|*.*"));
    OpenDialog->setInitialDir(QStringLiteral("."));

    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this sequence: the buttons from left to right, then the left and the right view.
    setTabOrder(btnFileLoad, btnCommentDelete);
    setTabOrder(btnCommentDelete, btnTransFileSave);
    setTabOrder(btnTransFileSave, rePreFile);
    setTabOrder(rePreFile, rePostFile);
    setMinimumWindowSize();
}

// Below this size the layout rule would put the buttons over one another, or leave no room
// for the views under the captions.
void TfrmBase::setMinimumWindowSize() {
    constexpr int kViewMinimumHeight = 48;
    // With buttons 97, 97 and 89 pixels wide this gives 351: the load button ends at 30 + 97 =
    // 127, and the centred one starts at 175.5 - 48.5 = 127. At 350 it would start at 126 and
    // overlap.
    const int width = minimumClientWidth(layoutInput(*this), btnFileLoad->width());
    // For the design's heights buttonsTop is 13 + 20 + 20 + 15 + 5 = 73 and the panel 33 + 73 + 1
    // + 5 = 112, so the minimum is 112 + 13 + 48 = 173.
    const int height = computeLayout(layoutInput(*this)).selectPanelHeight +
                       lblOrgFileName->height() + kViewMinimumHeight;
    setMinimumSize(width, height);
}

void TfrmBase::createSelectFilePanel() {
    pnlSelectFile = panel("pnlSelectFile", this, {0, 0, 765, 105}, true);

    lblFileSelectTitle =
        label("lblFileSelectTitle", pnlSelectFile, {1, 1, 763, 13}, QStringLiteral("단일 파일처리"),
              Qt::AlignHCenter, clGradientActiveCaption);

    // The notice is built on the title label, so the label has to be created first.
    notice_ = new Notice(lblFileSelectTitle);

    btnFileLoad =
        button("btnFileLoad", pnlSelectFile, {32, 67, 97, 33}, QStringLiteral("파일볼러오기"));
    btnCommentDelete = button("btnCommentDelete", pnlSelectFile, {335, 67, 97, 33},
                              QStringLiteral("주석 삭제하기"));
    btnTransFileSave = button("btnTransFileSave", pnlSelectFile, {648, 67, 89, 33},
                              QStringLiteral("변환파일 저장"));

    pbTransStatus = new ProgressBar(pnlSelectFile);
    pbTransStatus->setObjectName(QStringLiteral("pbTransStatus"));
    pbTransStatus->setGeometry(1, 54, 763, 15);
    // Styles that follow the palette draw the filled part of a progress bar in the Highlight
    // colour.
    QPalette bar = pbTransStatus->palette();
    bar.setColor(QPalette::Highlight, QColor(0, 0, 255));
    pbTransStatus->setPalette(bar);

    // Though hidden, this strip takes part in the layout rule: computeLayout adds its height to
    // the top panel's, so resizing it moves the views.
    pnlGroup = panel("pnlGroup", pnlSelectFile, {1, 103, 763, 1}, false);
    paint(pnlGroup, clCream);
    pnlGroup->setVisible(false);

    pnlFileFolder = panel("pnlFileFolder", pnlSelectFile, {1, 14, 763, 20}, false);
    // The caption column and the value beside it share the row: 44 + 719 = 763. The file name row
    // below uses the same split, which keeps the two columns in line.
    Label1 = label("Label1", pnlFileFolder, {0, 0, 44, 20}, QStringLiteral("파일경로"),
                   Qt::AlignHCenter, clBackground, Qt::white);
    lblLoadFolder = label("lblLoadFolder", pnlFileFolder, {44, 0, 719, 20},
                          QStringLiteral("파일경로"), Qt::AlignLeft, Qt::white);
    auto* folderRow = new AlignLayout(pnlFileFolder);
    folderRow->addWidget(Label1, Align::Left);
    folderRow->addWidget(lblLoadFolder, Align::Client);

    pnlFileName = panel("pnlFileName", pnlSelectFile, {1, 34, 763, 20}, false);
    Label2 = label("Label2", pnlFileName, {0, 0, 44, 20}, QStringLiteral("파일명"),
                   Qt::AlignHCenter, Qt::black, Qt::white);
    lblLoadFileName = label("lblLoadFileName", pnlFileName, {44, 0, 719, 20},
                            QStringLiteral("파일명"), Qt::AlignLeft, Qt::white);
    auto* nameRow = new AlignLayout(pnlFileName);
    nameRow->addWidget(Label2, Align::Left);
    nameRow->addWidget(lblLoadFileName, Align::Client);

    // The top rows are added in the order in which they stand, matching their design tops of 1,
    // 14, 34 and 54.
    auto* rows = new AlignLayout(pnlSelectFile);
    rows->addWidget(lblFileSelectTitle, Align::Top);
    rows->addWidget(pnlFileFolder, Align::Top);
    rows->addWidget(pnlFileName, Align::Top);
    rows->addWidget(pbTransStatus, Align::Top);
    rows->addWidget(pnlGroup, Align::Bottom);
    // The buttons are not docked: FormResize places them below the progress bar.
}

void TfrmBase::createViewPanels() {
    pnlPreFile = panel("pnlPreFile", this, {0, 105, 384, 525}, false);
    lblOrgFileName = label("lblOrgFileName", pnlPreFile, {0, 0, 384, 13}, QStringLiteral("원본 "),
                           Qt::AlignHCenter, clGradientActiveCaption);
    rePreFile = view("rePreFile", pnlPreFile, {0, 13, 384, 512});
    auto* pre = new AlignLayout(pnlPreFile);
    pre->addWidget(lblOrgFileName, Align::Top);
    pre->addWidget(rePreFile, Align::Client);

    pnlPostFile = panel("pnlPostFile", this, {384, 105, 381, 525}, false);
    lblTransFileName =
        label("lblTransFileName", pnlPostFile, {0, 0, 381, 13}, QStringLiteral("주석 제거 버전"),
              Qt::AlignHCenter, clGradientActiveCaption);
    rePostFile = view("rePostFile", pnlPostFile, {0, 13, 381, 512});
    // Links the two views, so it has to wait until both exist.
    rePreFile->shareRowsWith(*rePostFile);
    // The mark keeps references to the label and the view and copies the label's text as its
    // caption, so both must be complete here and must outlive its use.
    staleMark_ = std::make_unique<StaleMark>(*lblTransFileName, *rePostFile);
    auto* post = new AlignLayout(pnlPostFile);
    post->addWidget(lblTransFileName, Align::Top);
    post->addWidget(rePostFile, Align::Client);
}

}  // namespace norvast
