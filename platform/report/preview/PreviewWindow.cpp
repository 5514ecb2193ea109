#include "platform/report/preview/PreviewWindow.h"

#include "platform/report/PagePainter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {
namespace {

constexpr double kScreenDotsPerMm = 96 / 25.4;

QImage renderPage(const Page &page, double dotsPerMm)
{
    QImage image(QSize(qRound(page.size.width() * dotsPerMm), qRound(page.size.height() * dotsPerMm)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerMm * 1000);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dotsPerMm);
    return image;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

} // namespace

PreviewWindow::PreviewWindow(Document document, Exporters exporters, QWidget *parent)
    : QDialog(parent), document_(std::move(document)), exporters_(std::move(exporters))
{
    setObjectName("frmVisualizacao");
    setWindowTitle(document_.title.isEmpty() ? QStringLiteral("Visualização") : document_.title);
    chooseFile = [this](const Exporter &exporter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"),
                                            document_.title + '.' + exporter.suffix(), exporter.fileFilter());
    };
    choosePrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pageCount());
        return dialog.exec() == QDialog::Accepted;
    };
    showError = [this](const QString &message) { QMessageBox::warning(this, windowTitle(), message); };
    buildUi();
    resize(900, 800);
    refresh();
}

void PreviewWindow::buildUi()
{
    auto *bar = new QHBoxLayout;
    auto *first = button(QStringLiteral("|<"), "btnPrimeira", this);
    auto *previous = button(QStringLiteral("<"), "btnAnterior", this);
    auto *next = button(QStringLiteral(">"), "btnProxima", this);
    auto *last = button(QStringLiteral(">|"), "btnUltima", this);
    pageSpin_ = new QSpinBox(this);
    pageSpin_->setObjectName("spnPagina");
    pageSpin_->setRange(1, std::max(1, pageCount()));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName("lblPagina");
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName("cbbZoom");
    zoomBox_->addItem(QStringLiteral("Largura da página"), 0.0);
    for (const int percent : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    auto *print = button(QStringLiteral("Imprimir"), "btnImprimir", this);
    bar->addWidget(first);
    bar->addWidget(previous);
    bar->addWidget(pageSpin_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addStretch();
    bar->addWidget(print);
    for (const auto &exporter : exporters_) {
        auto *exportButton = button(exporter->label(), "btnExportar" + exporter->suffix().toUpper(), this);
        connect(exportButton, &QPushButton::clicked, this, [this, exporter] { onExport(*exporter); });
        bar->addWidget(exportButton);
    }
    auto *close = button(QStringLiteral("Fechar"), "btnFechar", this);
    bar->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("scrPagina");
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Always there, so that fitting the page to the width never makes room for it afterwards.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageView_ = new QLabel;
    pageView_->setObjectName("lblImagemPagina");
    scroll_->setWidget(pageView_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toDouble()); });
    connect(print, &QPushButton::clicked, this, &PreviewWindow::onPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void PreviewWindow::showPage(int index)
{
    const int bounded = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (bounded == current_ && !pageView_->pixmap().isNull())
        return;
    current_ = bounded;
    refresh();
}

void PreviewWindow::setZoom(double zoom)
{
    zoom_ = std::max(0.0, zoom);
    refresh();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refitWidth();
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        refitWidth();
}

void PreviewWindow::refitWidth()
{
    // The viewport has its width only once the layout has run: activate it before reading it.
    layout()->activate();
    if (zoom_ <= 0 && scroll_->viewport()->width() != fittedWidth_)
        refresh();
}

void PreviewWindow::refresh()
{
    pageLabel_->setText(QStringLiteral("de %1").arg(pageCount()));
    {
        const QSignalBlocker blocker(pageSpin_);
        pageSpin_->setValue(current_ + 1);
    }
    if (document_.pages.empty()) {
        pageView_->setText(QStringLiteral("O relatório não tem páginas."));
        pageView_->adjustSize();
        return;
    }
    if (zoom_ <= 0 && !isVisible())
        return; // the width to fit is known once the window is shown
    const Page &page = document_.pages[size_t(current_)];
    double dotsPerMm = kScreenDotsPerMm * zoom_;
    if (zoom_ <= 0) {
        fittedWidth_ = scroll_->viewport()->width();
        dotsPerMm = std::max(200, fittedWidth_ - 16) / page.size.width();
    }
    const QImage image = renderPage(page, dotsPerMm);
    pageView_->setPixmap(QPixmap::fromImage(image));
    pageView_->resize(image.size());
}

bool PreviewWindow::printTo(QPrinter &printer)
{
    if (document_.pages.empty())
        return false;
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    // Each page keeps its own orientation (a report may mix portrait and landscape sections).
    auto orient = [&](const Page &page) {
        printer.setPageOrientation(page.size.width() > page.size.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    };
    printer.setFullPage(true);
    orient(document_.pages[size_t(first)]);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = first; i <= last; ++i) {
        const Page &page = document_.pages[size_t(i)];
        if (i > first) {
            orient(page);
            printer.newPage();
        }
        paintPage(painter, page, printer.paperRect(QPrinter::DevicePixel).width() / page.size.width());
    }
    painter.end();
    return true;
}

bool PreviewWindow::exportWith(const Exporter &exporter, const QString &path)
{
    QString error;
    if (exporter.write(document_, path, &error))
        return true;
    showError(error);
    return false;
}

void PreviewWindow::onPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title);
    if (!document_.pages.empty() &&
        document_.pages.front().size.width() > document_.pages.front().size.height())
        printer.setPageOrientation(QPageLayout::Landscape);
    if (choosePrinter(printer) && !printTo(printer))
        showError(QStringLiteral("Não foi possível imprimir o relatório."));
}

void PreviewWindow::onExport(const Exporter &exporter)
{
    const QString path = chooseFile(exporter);
    if (!path.isEmpty())
        exportWith(exporter, path);
}

void WindowPreviewHost::showPreview(Document document, const Exporters &exporters)
{
    PreviewWindow window(std::move(document), exporters, parent_);
    window.exec();
}

} // namespace report
