#include "services/InterfaceUsuario.h"

#include "platform/os/Clock.h"
#include "platform/report/preview/PreviewWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

QMessageBox::Icon iconeQt(IconeMensagem icone)
{
    switch (icone) {
    case IconeMensagem::Erro:
        return QMessageBox::Critical;
    case IconeMensagem::Pergunta:
        return QMessageBox::Question;
    case IconeMensagem::Aviso:
        return QMessageBox::Warning;
    case IconeMensagem::Nenhum:
        return QMessageBox::NoIcon;
    case IconeMensagem::Informacao:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

ModalResult InterfaceUsuarioDesktop::mensagem(const QString &texto, const QString &titulo,
                                              IconeMensagem icone, BotoesMensagem botoes)
{
    // The system's texts break lines with a lone carriage return, which Qt does not honour.
    QString exibido = texto;
    exibido.replace("\r\n", "\n").replace('\r', '\n');
    QMessageBox caixa(iconeQt(icone), titulo, exibido, QMessageBox::NoButton, QApplication::activeWindow());
    switch (botoes) {
    case BotoesMensagem::Ok:
        caixa.addButton(QMessageBox::Ok);
        break;
    case BotoesMensagem::SimNao:
        caixa.addButton(QMessageBox::Yes)->setText("Sim");
        caixa.addButton(QMessageBox::No)->setText("Não");
        break;
    case BotoesMensagem::OkCancelar:
        caixa.addButton(QMessageBox::Ok);
        caixa.addButton(QMessageBox::Cancel)->setText("Cancelar");
        break;
    }
    switch (caixa.exec()) {
    case QMessageBox::Yes:
        return ModalResult::Yes;
    case QMessageBox::No:
        return ModalResult::No;
    case QMessageBox::Cancel:
        return ModalResult::Cancel;
    case QMessageBox::Ok:
        return ModalResult::Ok;
    default:
        return botoes == BotoesMensagem::SimNao ? ModalResult::No : ModalResult::Cancel;
    }
}

int InterfaceUsuarioDesktop::executaModal(QDialog &dialogo)
{
    return dialogo.exec();
}

QString InterfaceUsuarioDesktop::escolheArquivoParaAbrir(const QString &titulo, const QString &filtro)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, {}, filtro);
}

QString InterfaceUsuarioDesktop::escolheArquivoParaSalvar(const QString &titulo, const QString &filtro)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, {}, filtro);
}

QStringList InterfaceUsuario::escolheArquivosParaAbrir(const QString &titulo, const QString &filtro)
{
    const QString arquivo = escolheArquivoParaAbrir(titulo, filtro);
    return arquivo.isEmpty() ? QStringList() : QStringList{arquivo};
}

QStringList InterfaceUsuarioDesktop::escolheArquivosParaAbrir(const QString &titulo, const QString &filtro)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titulo, {}, filtro);
}

QString InterfaceUsuarioDesktop::escolhePasta(const QString &titulo, const QString &raiz)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, raiz);
}

bool InterfaceUsuarioDesktop::abreEndereco(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool InterfaceUsuarioDesktop::abreArquivo(const QString &caminho)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

bool InterfaceUsuarioDesktop::iniciaProcesso(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

void InterfaceUsuarioDesktop::encerraPrograma(int codigo)
{
    QApplication::exit(codigo);
}

void InterfaceUsuarioDesktop::copiaTexto(const QString &texto)
{
    QApplication::clipboard()->setText(texto);
}

bool InterfaceUsuarioDesktop::ajustaRelogio(const QDateTime &quando)
{
    return os::setSystemClock(quando);
}

void InterfaceUsuarioDesktop::visualizaRelatorio(report::Document documento,
                                                 const report::Exporters &exportacoes)
{
    report::PreviewWindow janela(std::move(documento), exportacoes, QApplication::activeWindow());
    janela.exec();
}
