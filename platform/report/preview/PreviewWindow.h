#pragma once

#include "platform/report/Exporter.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

// The report preview: one page at a time, navigation, zoom, print and the exporters it is given.
// It offers no edit or design button.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PreviewWindow(Document document, Exporters exporters, QWidget *parent = nullptr);

    int currentPage() const { return current_; }
    int pageCount() const { return int(document_.pages.size()); }
    double zoom() const { return zoom_; }

    void showPage(int index);
    void setZoom(double zoom); // 1.0 is the page at its real size on a 96 dpi screen; 0 fits the width
    bool printTo(QPrinter &printer);
    bool exportWith(const Exporter &exporter, const QString &path);

    // Dialog steps, replaceable so that tests need no person.
    std::function<QString(const Exporter &)> chooseFile;
    std::function<bool(QPrinter &)> choosePrinter;
    std::function<void(const QString &)> showError;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void refresh();
    void refitWidth(); // at fit-to-width zoom, draws the page again for the window's width
    void onPrint();
    void onExport(const Exporter &exporter);

    Document document_;
    Exporters exporters_;
    int current_ = 0;
    double zoom_ = 0;
    QScrollArea *scroll_ = nullptr;
    QLabel *pageView_ = nullptr;
    QSpinBox *pageSpin_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    int fittedWidth_ = -1; // the viewport width the page was last fitted to
};

// Shows the preview as a modal window over `parent`.
class WindowPreviewHost final : public PreviewHost
{
public:
    explicit WindowPreviewHost(QWidget *parent = nullptr) : parent_(parent) {}
    void showPreview(Document document, const Exporters &exporters) override;

private:
    QWidget *parent_;
};

} // namespace report
