#include "platform/report/Report.h"
#include "services/uGeral.h"

namespace {

// Report::preview's host that shows the pages through the services interface.
class PreviewPelaInterface final : public report::PreviewHost
{
public:
    explicit PreviewPelaInterface(InterfaceUsuario &interface) : interface_(interface) {}
    void showPreview(report::Document document, const report::Exporters &exporters) override
    {
        interface_.visualizaRelatorio(std::move(document), exporters);
    }

private:
    InterfaceUsuario &interface_;
};

} // namespace

bool TGeral::VisualizaRelatorio(report::Report &Relatorio, const report::Exporters &Exportacoes)
{
    PreviewPelaInterface host(Interface());
    if (Relatorio.preview(host, Exportacoes))
        return true;
    MSG_OK(Relatorio.error(), true);
    return false;
}
