#include "login/ufrmExibirMensagem.h"
#include "tests/app/JanelaLogada.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Snapshot.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <httplib.h>

namespace {

// Messages for the attendant (branch FILIAL SÃO CRISTÓVÃO) on 16/12/2026.
struct Mensagens : JanelaLogada
{
    int idFilial = 0, outraFilial = 0, grupo = 0;

    Mensagens()
    {
        idFilial = testsupport::branchId(dm->ADOConnection1, "FILIAL SÃO CRISTÓVÃO");
        outraFilial = testsupport::branchId(dm->ADOConnection1, "FILIAL CENTRO");
        dm->ADOConnection1.execute("INSERT INTO segGrupo (nmGrupo, flExclusao) VALUES ('ATENDENTES', 0)");
        grupo = int(dm->ADOConnection1.query("SELECT idGrupo FROM segGrupo WHERE nmGrupo = 'ATENDENTES'")
                        .value(0, "idGrupo")
                        .toInt());
        dm->ADOConnection1.execute("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, :g)",
                                   {{"u", idUsuario}, {"g", grupo}});
    }

    int mensagem(const QString &titulo, const QDate &inicio, const QDate &fim, bool ativa = true,
                 const QDateTime &cadastro = dia(9, 0))
    {
        dm->ADOConnection1.execute(
            "INSERT INTO tbgMensagem (dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, dtInicioCirculacao, "
            "dtFimCirculacao, flAtiva) VALUES (:t, :m, :c, 2, :i, :f, :a)",
            {{"t", titulo + "  "},
             {"m", "Texto de " + titulo},
             {"c", cadastro},
             {"i", QDateTime(inicio, QTime(0, 0))},
             {"f", QDateTime(fim, QTime(0, 0))},
             {"a", ativa}});
        return int(
            dm->ADOConnection1.query("SELECT MAX(idMensagem) id FROM tbgMensagem").value(0, "id").toInt());
    }
    void para(int idMensagem, const char *coluna, int valor)
    {
        dm->ADOConnection1.execute(
            QString("INSERT INTO tbgDestinatarioMensagem (idMensagem, %1) VALUES (:m, :v)").arg(coluna),
            {{"m", idMensagem}, {"v", valor}});
    }
    QStringList naoLidas()
    {
        const db::Dataset d = MensagensNaoLidas(idUsuario, idFilial, QDate(2026, 12, 16));
        QStringList titulos;
        for (int i = 0; i < d.rowCount(); ++i)
            titulos << d.value(i, "dsTitulo").toString().trimmed();
        return titulos;
    }
    int lidas(int idMensagem)
    {
        return int(
            dm->ADOConnection1
                .query("SELECT COUNT(*) n FROM tbgMensagemLida WHERE idMensagem = :m AND idUsuario = :u",
                       {{"m", idMensagem}, {"u", idUsuario}})
                .value(0, "n")
                .toInt());
    }
};

const QDate kHoje(2026, 12, 16);

} // namespace

TEST_F(Mensagens, SelecaoDasNaoLidas)
{
    const int grupoEUsuario =
        mensagem("grupo e usuário", kHoje.addDays(-3), kHoje.addDays(3), true, dia(9, 30));
    para(grupoEUsuario, "idGrupo", grupo);
    para(grupoEUsuario, "idUsuario", idUsuario);
    para(mensagem("filial", kHoje.addDays(-3), kHoje.addDays(3), true, dia(9, 10)), "idFilial", idFilial);
    para(mensagem("termina hoje", kHoje.addDays(-3), kHoje, true, dia(9, 20)), "idUsuario", idUsuario);
    para(mensagem("outra filial", kHoje.addDays(-3), kHoje.addDays(3)), "idFilial", outraFilial);
    para(mensagem("outro usuário", kHoje.addDays(-3), kHoje.addDays(3)), "idUsuario", idUsuario + 1000);
    para(mensagem("começa amanhã", kHoje.addDays(1), kHoje.addDays(3)), "idUsuario", idUsuario);
    para(mensagem("terminou ontem", kHoje.addDays(-3), kHoje.addDays(-1)), "idUsuario", idUsuario);
    para(mensagem("inativa", kHoje.addDays(-3), kHoje.addDays(3), false), "idUsuario", idUsuario);
    const int lida = mensagem("lida", kHoje.addDays(-3), kHoje.addDays(3));
    para(lida, "idUsuario", idUsuario);
    dm->ADOConnection1.execute(
        "INSERT INTO tbgMensagemLida (idMensagem, idUsuario, dtLeitura) VALUES (:m, :u, :d)",
        {{"m", lida}, {"u", idUsuario}, {"d", dia(8, 0)}});

    EXPECT_EQ(naoLidas(), QStringList({"filial", "termina hoje", "grupo e usuário"}));
}

TEST_F(Mensagens, AposOLoginUmaAUmaEscNaoMarca)
{
    const int primeira = mensagem("Primeira", kHoje, kHoje, true, dia(8, 0));
    para(primeira, "idUsuario", idUsuario);
    const int segunda = mensagem("Segunda", kHoje, kHoje, true, dia(9, 0));
    para(segunda, "idUsuario", idUsuario);
    dm->ADOConnection1.execute("INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (:m, :n)",
                               {{"m", segunda}, {"n", "2612160900000001my file.pdf"}});
    temHorario = false;
    QStringList vistas;
    interface->aoExecutarModal = [&](QDialog &d) {
        auto *form = dynamic_cast<TfrmExibirMensagem *>(&d);
        if (!form)
            return int(ModalResult::Cancel);
        d.show();
        vistas << form->lblDsTitulo->text() + "|" + form->redDsMensagem->toPlainText() + "|" +
                      QString::number(form->lsvArquivos->count());
        if (form->idMensagem == primeira) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            EXPECT_EQ(form->lsvArquivos->item(0)->text(), "my file.pdf");
            EXPECT_EQ(form->lblDsTitulo->palette().color(QPalette::WindowText), QColor(250, 177, 27));
            testsupport::saveSnapshot(d, "exibir_mensagem");
            QTest::mouseClick(d.findChild<QPushButton *>("btnMarcarComoLida"), Qt::LeftButton);
        }
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    auto janela = entra(dia(10, 0));
    EXPECT_EQ(vistas, QStringList({"Primeira|Texto de Primeira|0", "Segunda|Texto de Segunda|1"}));
    EXPECT_EQ(lidas(primeira), 0);
    EXPECT_EQ(lidas(segunda), 1);
    EXPECT_EQ(
        dm->ADOConnection1.query("SELECT dtLeitura FROM tbgMensagemLida").value(0, "dtLeitura").toDateTime(),
        dia(10, 0));
    EXPECT_EQ(naoLidas(), QStringList{"Primeira"}); // back at the next login

    // A second mark of the same message changes nothing.
    TfrmExibirMensagem form;
    form.idMensagem = segunda;
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>("btnMarcarComoLida"), Qt::LeftButton);
    EXPECT_EQ(lidas(segunda), 1);
}

namespace {

// An attachment served by a web server on 127.0.0.1.
struct AnexoDeMensagem : Mensagens
{
    httplib::Server servidor;
    std::unique_ptr<testsupport::LoopbackServer> loopback;
    QTemporaryDir pasta;
    std::vector<std::string> pedidos;
    std::unique_ptr<TfrmPrincipal> janela;
    std::unique_ptr<TfrmExibirMensagem> form;
    int idMensagem = 0;

    AnexoDeMensagem()
    {
        const std::string conteudo(50000, 'x');
        servidor.Get(".*", [this, conteudo](const httplib::Request &pedido, httplib::Response &resposta) {
            pedidos.push_back(pedido.target);
            if (pedido.target.find("ausente") != std::string::npos) {
                resposta.status = 404;
                return;
            }
            if (pedido.target.find("tamanho") != std::string::npos) {
                resposta.set_content(conteudo, "application/pdf");
                return;
            }
            resposta.set_chunked_content_provider(
                "application/pdf", [conteudo](size_t offset, httplib::DataSink &sink) {
                    const size_t parte = std::min<size_t>(10000, conteudo.size() - offset);
                    if (parte == 0)
                        sink.done();
                    else
                        sink.write(conteudo.data() + offset, parte);
                    return true;
                });
        });
        loopback = std::make_unique<testsupport::LoopbackServer>(servidor);
        temHorario = false;
        janela = entra(dia(10, 0));
        Local->Implantacao.servidorWeb = QString("http://127.0.0.1:%1").arg(loopback->port());
        idMensagem = mensagem("Anexos", kHoje, kHoje);
        interface->proximaPasta = pasta.path();
        interface->mensagens.clear();
    }
    void baixa(const QString &nmArquivo)
    {
        dm->ADOConnection1.execute("DELETE FROM tbgArquivoMensagem");
        dm->ADOConnection1.execute("INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (:m, :n)",
                                   {{"m", idMensagem}, {"n", nmArquivo}});
        form = std::make_unique<TfrmExibirMensagem>();
        form->idMensagem = idMensagem;
        form->show();
        QListWidget *lista = form->lsvArquivos;
        const QPoint centro = lista->visualItemRect(lista->item(0)).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, centro);
    }
};

} // namespace

TEST_F(AnexoDeMensagem, BaixaComEspacoCodificadoSemTamanhoAnunciado)
{
    baixa("2612160900000001my file.pdf");
    EXPECT_EQ(form->lsvArquivos->item(0)->text(), "my file.pdf");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0], "/ArquivosAnexados/MensagensUsuario/2612160900000001my%20file.pdf");
    EXPECT_EQ(interface->textos(), QStringList{"Download Concluído!"});
    EXPECT_EQ(form->lblStatus->text(), "Download Concluído!");
    EXPECT_EQ(form->ProgressoMax, 0); // no size announced, no percentage
    EXPECT_EQ(QFileInfo(pasta.filePath("2612160900000001my file.pdf")).size(), 50000);
}

TEST_F(AnexoDeMensagem, NomesReservadosEPastasDoNomeArmazenado)
{
    baixa("2612160900000002a#b tamanho.pdf");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0], "/ArquivosAnexados/MensagensUsuario/2612160900000002a%23b%20tamanho.pdf");
    EXPECT_EQ(form->ProgressoMax, 50000);
    EXPECT_TRUE(QFile::exists(pasta.filePath("2612160900000002a#b tamanho.pdf")));

    // A stored name with folders saves in the chosen folder under its last part only.
    interface->mensagens.clear();
    baixa("..\\..\\2612160900000003tamanho.pdf");
    EXPECT_EQ(interface->textos(), QStringList{"Download Concluído!"});
    EXPECT_TRUE(QFile::exists(pasta.filePath("2612160900000003tamanho.pdf")));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(AnexoDeMensagem, FalhaNaoGravaNadaEOFormFica)
{
    baixa("2612160900000004ausente.pdf");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_EQ(interface->mensagens[0].texto,
              "Erro: RefusedError | Mensagem: o servidor 127.0.0.1 recusou o pedido (HTTP 404).");
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());

    // No folder chosen: nothing is asked of the server.
    interface->proximaPasta.clear();
    interface->mensagens.clear();
    pedidos.clear();
    baixa("2612160900000001my file.pdf");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(interface->mensagens.empty());
}

// A web server that is not set, or cannot be reached, is said in Portuguese; nothing is saved.
TEST_F(AnexoDeMensagem, ServidorWebAusenteOuForaDoArEDitoEmPortugues)
{
    const struct
    {
        QString servidorWeb, mensagem;
    } casos[] = {
        {"",
         "Não é possível baixar o anexo: o endereço do servidor web do grupo não está configurado: informe "
         "[Web] Servidor no arquivo de configuração da instalação (solvena.ini)."},
        {QString("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort()),
         "Erro: ConnectionError | Mensagem: não foi possível conectar ao servidor 127.0.0.1 (servidor não "
         "encontrado, fora do ar ou conexão recusada)."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.servidorWeb.toStdString());
        Local->Implantacao.servidorWeb = caso.servidorWeb;
        interface->mensagens.clear();
        baixa("2612160900000001my file.pdf");
        EXPECT_EQ(interface->textos(), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    }
}
