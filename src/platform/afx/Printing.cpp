/*
 * Prints a view, shows its print preview and runs the page set-up dialog, all on one shared
 * printer, so what one command sets there is in force for the next. Both printing and preview
 * first ask OnPreparePrinting and stop when it refuses, then reach PrintPages, which opens a
 * painter on the printer and has the view draw page after page. The CPrintInfo carries the state
 * of a run: the current page, the drawing area and whether to go on. Handlers set by a test take
 * the place of the user in the dialogs.
 */
#include "platform/afx/Printing.h"

#include "platform/afx/DC.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Painter.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <utility>

namespace platform {
// Only refers to the printer: whoever makes the job keeps the printer alive until PrintPages
// returns.
struct PrintJob {
    QPrinter& printer;
};
}  // namespace platform

namespace platform {
namespace {

// The command that prints without asking.
constexpr UINT kPrintDirectCommand = 57608;


// The application's printer and its settings, kept from one print to the
// next as the page set-up dialog left them. Made on first use and never
// destroyed: a printer may not outlive the application object's fonts
// and print devices in an orderly way at exit.
QPrinter& ApplicationPrinter() {
    static QPrinter* printer = new QPrinter(QPrinter::ScreenResolution);
    return *printer;
}

// The top-level window is taken, not the view's own widget, so that a dialog belongs to the whole
// window. Without wnd the main window serves, and without that the dialog has no owner.
QWidget* OwnerWidget(CWnd* wnd) {
    CWnd* owner = wnd ? wnd : AfxGetMainWnd();
    return owner ? WidgetFromHandle(owner->GetSafeHwnd())->window() : nullptr;
}

// Asks the test's handler or the user; true for OK.
bool AskPrinter(QPrinter& printer, bool setupOnly, QWidget* owner) {
    if (const PrintDialogHandler handler = CurrentSeams().printDialog) {
        PrintDialogRequest request;
        request.setupOnly = setupOnly;
        if (!handler(request)) return false;
        // The file stays set on the shared printer, so a later answer without a file still prints
        // to it.
        if (!request.outputFile.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(request.outputFile));
        }
        return true;
    }
    if (setupOnly) {
        QPageSetupDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

}  // namespace platform

// With an unknown page count, page 1 sets the flag to true and page 2 to false, which ends the
// loop in PrintPages after one page. With a known count the flag is left as it was.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    // A view that does not know its page count prints one page.
    if (info && info->GetMaxPage() == 0xFFFF) info->m_bContinuePrinting = info->m_nCurPage == 1;
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info) return FALSE;
    if (info->m_bPreview || info->m_bDirect) return TRUE;
    return platform::AskPrinter(platform::ApplicationPrinter(), false, platform::OwnerWidget(this));
}

void CView::OnFilePrint() {
    CPrintInfo info;
    info.m_bDirect = AfxGetCurrentCommandId() == platform::kPrintDirectCommand;
    if (!OnPreparePrinting(&info)) return;
    QPrinter& printer = platform::ApplicationPrinter();
    platform::PrintJob job{printer};
    const int pages = PrintPages(job, info);
    // Only a negative result is a failure; 0 means that the view stopped before its first page.
    if (pages < 0) {
        LOG_WARNING("print", "the printer \"%s\" (file \"%s\") could not be started",
                    printer.printerName().toUtf8().constData(), printer.outputFileName().toUtf8().constData());
        AfxMessageBox("The page could not be printed: the printer did not start.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QByteArray file = printer.outputFileName().toUtf8();
    LOG_INFO("print", "printed %d page(s) to \"%s\"", pages, file.constData());
    // PrintPages has ended its painter by now, so the output is finished when the event goes out.
    platform::PostEventF("printed", "%d %s", pages, file.constData());
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info)) return;
    QPrintPreviewDialog dialog(&platform::ApplicationPrinter(), platform::OwnerWidget(this));
    dialog.setWindowTitle("Print Preview");
    int pages = 0;
    // The preview may ask for its pages more than once, so each pass starts with a new CPrintInfo
    // at page 1 and replaces the count of the pass before.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this, &pages](QPrinter* printer) {
        CPrintInfo pass;
        pass.m_bPreview = TRUE;
        platform::PrintJob job{*printer};
        pages = PrintPages(job, pass);
    });
    if (const platform::PrintPreviewHandler handler = platform::CurrentSeams().printPreview) {
        // Queued, so that the handler runs inside exec() below; reject() then ends that loop.
        QTimer::singleShot(0, &dialog, [&dialog, &pages, handler] {
            handler(pages);
            dialog.reject();
        });
    }
    LOG_INFO("print", "print preview opened");
    dialog.exec();
    LOG_INFO("print", "print preview closed");
}

int CView::PrintPages(platform::PrintJob& job, CPrintInfo& info) {
    QPrinter* printer = &job.printer;
    platform::Painter painter;
    // Failing here comes before OnBeginPrinting, so a view gets either both the begin and the end
    // call or neither.
    if (!painter.begin(printer)) return -1;
    CDC dc(this, &painter);
    // Only the size is used, because the painter's origin is already the corner of the printable
    // area: 700 by 1000 pixels at (40, 40) on the paper becomes {0, 0, 700, 1000}.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    info.m_rectDraw = RECT{0, 0, page.width(), page.height()};
    OnBeginPrinting(&dc, &info);
    int pages = 0;
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        // A new page is started only once the view has agreed to draw it, so no blank sheet
        // follows the last one.
        if (pages > 0) printer->newPage();
        // Pen, font or transform changes made by OnPrint must not reach the next page.
        painter.save();
        OnPrint(&dc, &info);
        painter.restore();
        ++pages;
    }
    OnEndPrinting(&dc, &info);
    painter.end();
    return pages;
}

void CWinApp::OnFilePrintSetup() {
    platform::AskPrinter(platform::ApplicationPrinter(), true, platform::OwnerWidget(m_pMainWnd));
}
