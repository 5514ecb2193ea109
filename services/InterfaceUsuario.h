#pragma once

#include "platform/report/Exporter.h"
#include "services/ClientesDeRede.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QDialog;

// Modal results as the system's forms use them (not Qt's Accepted/Rejected).
enum class ModalResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7
};

enum class IconeMensagem { Informacao, Erro, Pergunta, Aviso, Nenhum };
enum class BotoesMensagem { Ok, SimNao, OkCancelar };

// Everything that reaches a person or the machine outside a form's own widgets goes through this
// interface, so that tests can script the answers and read what was shown.
class InterfaceUsuario
{
public:
    virtual ~InterfaceUsuario() = default;

    virtual ModalResult mensagem(const QString &texto, const QString &titulo, IconeMensagem icone,
                                 BotoesMensagem botoes) = 0;
    // Runs a dialog modally and gives its modal result.
    virtual int executaModal(QDialog &dialogo) = 0;
    virtual QString escolheArquivoParaAbrir(const QString &titulo, const QString &filtro) = 0;
    virtual QString escolheArquivoParaSalvar(const QString &titulo, const QString &filtro) = 0;
    // Several files to open; none on cancel. By default the one file of escolheArquivoParaAbrir.
    virtual QStringList escolheArquivosParaAbrir(const QString &titulo, const QString &filtro);
    // raiz, when not empty, is the folder the chooser starts in.
    virtual QString escolhePasta(const QString &titulo, const QString &raiz = {}) = 0;
    virtual bool abreEndereco(const QString &url) = 0;
    virtual bool abreArquivo(const QString &caminho) = 0;
    // Starts a program detached, with an argument list (never a shell line).
    virtual bool iniciaProcesso(const QString &programa, const QStringList &argumentos) = 0;
    virtual void encerraPrograma(int codigo) = 0;
    // Puts the text on the system clipboard.
    virtual void copiaTexto(const QString &texto) = 0;
    // Sets the workstation's clock; false where the system refuses (no privilege).
    virtual bool ajustaRelogio(const QDateTime &quando) = 0;
    // Shows a prepared report in the preview, which offers printing and the given exports; the preview
    // takes the pages.
    virtual void visualizaRelatorio(report::Document documento, const report::Exporters &exportacoes) = 0;
    // The network's clients, on the network library unless a test scripts them.
    virtual std::unique_ptr<ArmazemDeObjetos> criaArmazemDeObjetos(const net::ObjectStoreSettings &conexao,
                                                                   const net::TransferOptions &opcoes)
    {
        return criaArmazemDeObjetosDaRede(conexao, opcoes);
    }
    virtual std::unique_ptr<ClienteWeb> criaClienteWeb(const net::TransferOptions &opcoes)
    {
        return criaClienteWebDaRede(opcoes);
    }
};

// The desktop implementation: Qt message boxes, file dialogs, desktop services and processes.
class InterfaceUsuarioDesktop : public InterfaceUsuario
{
public:
    ModalResult mensagem(const QString &texto, const QString &titulo, IconeMensagem icone,
                         BotoesMensagem botoes) override;
    int executaModal(QDialog &dialogo) override;
    QString escolheArquivoParaAbrir(const QString &titulo, const QString &filtro) override;
    QString escolheArquivoParaSalvar(const QString &titulo, const QString &filtro) override;
    QStringList escolheArquivosParaAbrir(const QString &titulo, const QString &filtro) override;
    QString escolhePasta(const QString &titulo, const QString &raiz = {}) override;
    bool abreEndereco(const QString &url) override;
    bool abreArquivo(const QString &caminho) override;
    bool iniciaProcesso(const QString &programa, const QStringList &argumentos) override;
    void encerraPrograma(int codigo) override;
    void copiaTexto(const QString &texto) override;
    bool ajustaRelogio(const QDateTime &quando) override;
    void visualizaRelatorio(report::Document documento, const report::Exporters &exportacoes) override;
};
