#pragma once

#include "platform/report/Page.h"
#include "platform/report/PagePainter.h"
#include "services/InterfaceUsuario.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct MensagemExibida
{
    QString texto;
    QString titulo;
    IconeMensagem icone;
    BotoesMensagem botoes;
};

// A report the preview would have shown: its pages as the dump lists them and the exports offered.
struct RelatorioVisualizado
{
    QString titulo;
    size_t paginas = 0;
    QString paginasListadas;
    report::Exporters exportacoes;

    QStringList rotulosDasExportacoes() const
    {
        QStringList rotulos;
        for (const auto &exportacao : exportacoes)
            rotulos << exportacao->label();
        return rotulos;
    }
};

// A user interface driven by the test: message boxes answer from a queue (OK, or No for a question, when
// the queue is empty) and are recorded; modal dialogs run a scripted action instead of an event loop.
class InterfaceRoteirizada : public InterfaceUsuario
{
public:
    std::vector<MensagemExibida> mensagens;
    std::deque<ModalResult> respostas;
    // Called with each dialog run modally; its return value is the modal result.
    std::function<int(QDialog &)> aoExecutarModal = [](QDialog &) { return int(ModalResult::Cancel); };
    std::vector<std::pair<QString, QStringList>> processos;
    std::vector<QString> enderecosAbertos;
    std::vector<QString> arquivosAbertos;
    QString proximoArquivo;
    QString proximaPasta;
    std::optional<int> codigoDeSaida;

    ModalResult mensagem(const QString &texto, const QString &titulo, IconeMensagem icone,
                         BotoesMensagem botoes) override
    {
        mensagens.push_back({texto, titulo, icone, botoes});
        if (!respostas.empty()) {
            const ModalResult resposta = respostas.front();
            respostas.pop_front();
            return resposta;
        }
        return botoes == BotoesMensagem::SimNao ? ModalResult::No : ModalResult::Ok;
    }
    int executaModal(QDialog &dialogo) override { return aoExecutarModal(dialogo); }
    QString escolheArquivoParaAbrir(const QString &, const QString &) override { return proximoArquivo; }
    QString escolheArquivoParaSalvar(const QString &, const QString &) override { return proximoArquivo; }
    QStringList proximosArquivos;
    QString raizPedida;
    QStringList escolheArquivosParaAbrir(const QString &, const QString &) override
    {
        return proximosArquivos;
    }
    QString escolhePasta(const QString &, const QString &raiz = {}) override
    {
        raizPedida = raiz;
        return proximaPasta;
    }
    bool abreEndereco(const QString &url) override
    {
        enderecosAbertos.push_back(url);
        return true;
    }
    bool abreArquivo(const QString &caminho) override
    {
        arquivosAbertos.push_back(caminho);
        return true;
    }
    bool iniciaProcesso(const QString &programa, const QStringList &argumentos) override
    {
        processos.emplace_back(programa, argumentos);
        return true;
    }
    void encerraPrograma(int codigo) override { codigoDeSaida = codigo; }
    // What was last put on the clipboard.
    QString areaDeTransferencia;
    void copiaTexto(const QString &texto) override { areaDeTransferencia = texto; }
    std::vector<QDateTime> relogiosAjustados;
    bool ajustaRelogio(const QDateTime &quando) override
    {
        relogiosAjustados.push_back(quando);
        return false;
    }

    std::vector<RelatorioVisualizado> relatorios;
    void visualizaRelatorio(report::Document documento, const report::Exporters &exportacoes) override
    {
        relatorios.push_back(
            {documento.title, documento.pages.size(), report::dumpDocument(documento), exportacoes});
        salvaPaginas(documento);
        if (guardaDocumento)
            ultimoDocumento = std::make_shared<report::Document>(std::move(documento));
    }
    // When set, the last previewed document is kept whole, to export it.
    bool guardaDocumento = false;
    std::shared_ptr<report::Document> ultimoDocumento;
    // With SOLVENA_SNAPSHOTS set, keeps the first three pages there as <title>-<n>.png, to look at.
    static void salvaPaginas(const report::Document &documento)
    {
        const QString pasta = qEnvironmentVariable("SOLVENA_SNAPSHOTS");
        if (pasta.isEmpty())
            return;
        QDir().mkpath(pasta);
        const double pontosPorMm = 5;
        for (size_t i = 0; i < std::min<size_t>(documento.pages.size(), 3); ++i) {
            const report::Page &pagina = documento.pages[i];
            QImage imagem(int(pagina.size.width() * pontosPorMm), int(pagina.size.height() * pontosPorMm),
                          QImage::Format_RGB32);
            imagem.fill(Qt::white);
            QPainter pintor(&imagem);
            report::paintPage(pintor, pagina, pontosPorMm);
            pintor.end();
            imagem.save(QDir(pasta).filePath(QString("%1-%2.png").arg(documento.title).arg(i + 1)));
        }
    }

    // When set, the network's clients the services object creates come from here.
    std::function<std::unique_ptr<ArmazemDeObjetos>(const net::ObjectStoreSettings &)> armazem;
    std::function<net::HttpResponse(const QUrl &)> web;
    std::unique_ptr<ArmazemDeObjetos> criaArmazemDeObjetos(const net::ObjectStoreSettings &conexao,
                                                           const net::TransferOptions &opcoes) override
    {
        return armazem ? armazem(conexao) : InterfaceUsuario::criaArmazemDeObjetos(conexao, opcoes);
    }
    std::unique_ptr<ClienteWeb> criaClienteWeb(const net::TransferOptions &opcoes) override;

    QStringList textos() const
    {
        QStringList lista;
        for (const auto &m : mensagens)
            lista << m.texto;
        return lista;
    }
};

// A web client answering with the scripted function.
class ClienteWebRoteirizado : public ClienteWeb
{
public:
    explicit ClienteWebRoteirizado(std::function<net::HttpResponse(const QUrl &)> responde)
        : responde_(std::move(responde))
    {
    }
    net::HttpResponse get(const QUrl &url) override { return responde_(url); }

private:
    std::function<net::HttpResponse(const QUrl &)> responde_;
};

inline std::unique_ptr<ClienteWeb> InterfaceRoteirizada::criaClienteWeb(const net::TransferOptions &opcoes)
{
    return web ? std::make_unique<ClienteWebRoteirizado>(web) : InterfaceUsuario::criaClienteWeb(opcoes);
}

} // namespace testsupport
