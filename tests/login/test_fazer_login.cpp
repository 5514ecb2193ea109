#include "login/uGeralLogin.h"
#include "login/uJanelaExpediente.h"
#include "tests/login/BancoLogin.h"

#include <functional>

namespace {

const QString kSenha = "segredo1";
const QString kInvalido = "Login ou senha inválido!";

struct Caso
{
    const char *nome;
    std::function<void(BancoLogin &, int id)> prepara;
    QString login;
    QString senha;
    bool aceito;
    std::vector<std::pair<QString, IconeMensagem>> mensagens;
    bool tentativa; // dtTentativaLogin = T
    bool acesso;    // dtUltimoAcesso = T and one access record
};

} // namespace

// Exposes the fixture's helpers to the table's set-up steps.
class FazerLogin : public BancoLogin
{
public:
    using BancoLogin::sql;
    using BancoLogin::valor;
};

TEST_F(FazerLogin, CadaVerificacaoNaOrdemComMensagensEGravacoes)
{
    auto nada = [](BancoLogin &, int) {};
    const QString desativado =
        "USUÁRIO 'ANA' DESATIVADO A PARTIR DO DIA 16/12/2026\r\rSem premissão para acessar o "
        "programa.";
    const QString expirou =
        "ATENÇÃO! SUA SENHA EXPIROU!\r\rPara poder acessar o programa é OBRIGATÓRIO alterar a "
        "senha.\r\rEsta é apenas uma medida de segurança.";
    const QString semVinculo = "ATENÇÃO!\r\rUSUÁRIO SEM VÍNCULO NO QUOREL.\r\rEntre em contato com o Gestor.";
    const QString semHorario =
        "ATENÇÃO!\r\rUSUÁRIO SEM HORÁRIO DE EXPEDIENTE DEFINIDO.\r\rEntre em contato com o Gestor.";
    auto exigeHorario = [](BancoLogin &b, int id) {
        static_cast<FazerLogin &>(b).sql(
            "UPDATE dbFolha..folCarreira SET flExigeHorarioExpediente = 1 WHERE "
            "idFuncionario IN (SELECT idFuncionario FROM dbFolha..folFuncionario "
            "WHERE idUsuario = :id)",
            {{"id", id}});
    };
    auto semFuncionario = [](BancoLogin &b, int id) {
        static_cast<FazerLogin &>(b).sql("UPDATE dbFolha..folFuncionario SET dtDemissao = '2025-01-01' WHERE "
                                         "idUsuario = :id",
                                         {{"id", id}});
    };
    using I = IconeMensagem;
    const Caso casos[] = {
        {"aceito", nada, "ana", kSenha, true, {}, false, true},
        {"login desconhecido", nada, "ninguem", kSenha, false, {{kInvalido, I::Erro}}, false, false},
        {"senha em outra caixa", nada, "ana", "SEGREDO1", false, {{kInvalido, I::Erro}}, true, false},
        {"hash gravado em minusculas",
         [](BancoLogin &b, int id) {
             static_cast<FazerLogin &>(b).sql(
                 "UPDATE segUsuario SET dsSenha = LOWER(dsSenha) WHERE idPessoa = :id", {{"id", id}});
         },
         "ana",
         kSenha,
         true,
         {},
         false,
         true},
        {"senha nula",
         [](BancoLogin &b, int id) {
             static_cast<FazerLogin &>(b).sql("UPDATE segUsuario SET dsSenha = NULL WHERE idPessoa = :id",
                                              {{"id", id}});
         },
         "ana",
         kSenha,
         false,
         {{kInvalido, I::Erro}},
         true,
         false},
        {"desativado em T",
         [](BancoLogin &b, int id) {
             static_cast<FazerLogin &>(b).sql("UPDATE segUsuario SET dtInativo = :d WHERE idPessoa = :id",
                                              {{"d", BancoLogin::T()}, {"id", id}});
         },
         "ana",
         kSenha,
         false,
         {{desativado, I::Erro}},
         true,
         false},
        {"desativado mais tarde hoje",
         [](BancoLogin &b, int id) {
             static_cast<FazerLogin &>(b).sql("UPDATE segUsuario SET dtInativo = :d WHERE idPessoa = :id",
                                              {{"d", BancoLogin::T().addSecs(3600)}, {"id", id}});
         },
         "ana",
         kSenha,
         true,
         {},
         false,
         true},
        {"senha vencida e troca recusada",
         [](BancoLogin &b, int id) {
             static_cast<FazerLogin &>(b).sql(
                 "UPDATE segUsuario SET dtVencimentoSenha = :d WHERE idPessoa = :id",
                 {{"d", BancoLogin::T()}, {"id", id}});
         },
         "ana",
         kSenha,
         false,
         {{expirou, I::Informacao},
          {"Como a senha não foi alterada, o acesso ao sistema não será permitido.", I::Erro}},
         false,
         true},
        {"sem vinculo de funcionario",
         semFuncionario,
         "ana",
         kSenha,
         false,
         {{semVinculo, I::Informacao}},
         false,
         true},
        {"sem vinculo, parametro 8915 desligado",
         [semFuncionario](BancoLogin &b, int id) {
             semFuncionario(b, id);
             static_cast<FazerLogin &>(b).sql(
                 "UPDATE cntParametro SET vlBoolean = 0 WHERE idParametro = 8915");
         },
         "ana",
         kSenha,
         true,
         {},
         false,
         true},
        {"sem horario de expediente",
         exigeHorario,
         "ana",
         kSenha,
         false,
         {{semHorario, I::Informacao}},
         false,
         true},
        {"isento do horario",
         [exigeHorario](BancoLogin &b, int id) {
             exigeHorario(b, id);
             static_cast<FazerLogin &>(b).sql(
                 "UPDATE segUsuario SET flBurlaLimiteHorarioExpediente = 1 WHERE idPessoa = :id",
                 {{"id", id}});
         },
         "ana",
         kSenha,
         true,
         {},
         false,
         true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        sql("DELETE FROM segConexao");
        sql("UPDATE cntParametro SET vlBoolean = 1 WHERE idParametro = 8915");
        sql("DELETE FROM segVisibilidadeFilial WHERE idUsuario IN (SELECT idPessoa FROM segUsuario WHERE "
            "nmLogin = 'ana')");
        sql("DELETE FROM segUsuario WHERE nmLogin = 'ana'");
        const int id = novoUsuario("ana", TGeral::GerarMD5(kSenha));
        caso.prepara(*this, id);
        ui->mensagens.clear();

        EXPECT_EQ(Fazer_Login(*local, caso.login, caso.senha), caso.aceito);

        EXPECT_EQ(local->Logado, caso.aceito);
        std::vector<std::pair<QString, IconeMensagem>> vistas;
        for (const auto &m : ui->mensagens)
            vistas.emplace_back(m.texto, m.icone);
        EXPECT_EQ(vistas, caso.mensagens);
        const db::Params chave{{"id", id}};
        EXPECT_EQ(valor("SELECT dtTentativaLogin FROM segUsuario WHERE idPessoa = :id", chave).toDateTime() ==
                      T(),
                  caso.tentativa);
        EXPECT_EQ(valor("SELECT dtUltimoAcesso FROM segUsuario WHERE idPessoa = :id", chave).toDateTime() ==
                      T(),
                  caso.acesso);
        EXPECT_EQ(conexoesDe(id), caso.acesso ? 1 : 0);
        if (caso.aceito) {
            EXPECT_EQ(local->idUsuario, id);
            EXPECT_EQ(local->Nome, "ANA");
            EXPECT_EQ(local->nmFilial, "FILIAL CENTRO");
            EXPECT_EQ(local->dsSenha, TGeral::GerarMD5(kSenha)); // only the digest is held
            EXPECT_EQ(local->dtServidor, T());
        }
    }
}

TEST_F(FazerLogin, SenhaAcentuadaComODigestoDasTabelasCompartilhadas)
{
    // The digest another system stored for "café1": MD5("caf?1").
    novoUsuario("rui", "D09FF81DFE4A734E4EAF26D72A26E9E5");
    EXPECT_TRUE(Fazer_Login(*local, "rui", QString::fromUtf8("café1")))
        << ui->textos().join(" / ").toStdString();
}

TEST_F(FazerLogin, DadosDoUsuarioAceito)
{
    const int id = novoUsuario("bia", TGeral::GerarMD5("abc123"));
    sql("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:id, '12345678909')", {{"id", id}});
    ASSERT_TRUE(Fazer_Login(*local, "bia", "abc123"));
    EXPECT_EQ(local->CPF, "123.456.789-09");
    EXPECT_EQ(local->idFuncionarioLogado,
              valor("SELECT idFuncionario FROM dbFolha..folFuncionario WHERE idUsuario = :id", {{"id", id}})
                  .toInt());
    EXPECT_EQ(local->idCargoFuncionario, 31);
    EXPECT_EQ(local->idCargoNivelFuncionario, 2);
    EXPECT_EQ(local->idFilialUsuario, local->idLocal);
    EXPECT_EQ(local->idFilialAdministrativaUsuario,
              valor("SELECT idFilialAdministrativa FROM tbgFilial WHERE nmFilial = 'FILIAL CENTRO'").toInt());
    EXPECT_EQ(valor("SELECT nmSistema + '|' + nnVersao FROM segConexao WHERE idPessoa = :id", {{"id", id}})
                  .toString(),
              "Solvena|" + local->Versao);
    EXPECT_FALSE(local->FuncionarioTemHorario);

    // Empty arguments return silently.
    ui->mensagens.clear();
    EXPECT_FALSE(Fazer_Login(*local, "bia", ""));
    EXPECT_TRUE(ui->mensagens.empty());
}

TEST_F(FazerLogin, FeriasTerminadasReativamAntesDaSenha)
{
    const int id = novoUsuario("caio", TGeral::GerarMD5("abc123"));
    sql("UPDATE segUsuario SET dtInativo = '2026-12-01' WHERE idPessoa = :id", {{"id", id}});
    sql("INSERT INTO dbFolha..folFerias (idFuncionario, dtInicioFerias, dtFimFerias, flInativo) "
        "SELECT idFuncionario, '2026-11-16', '2026-12-16 00:00:00', 0 FROM dbFolha..folFuncionario WHERE "
        "idUsuario = :id",
        {{"id", id}});

    EXPECT_FALSE(Fazer_Login(*local, "caio", "errada"));
    EXPECT_EQ(ui->textos(), QStringList({kInvalido}));
    EXPECT_TRUE(valor("SELECT dtInativo FROM segUsuario WHERE idPessoa = :id", {{"id", id}}).isNull());
    EXPECT_EQ(valor("SELECT flInativo FROM dbFolha..folFerias").toInt(), 1);
    EXPECT_TRUE(Fazer_Login(*local, "caio", "abc123"));
}

TEST_F(FazerLogin, SemUsuariosEncerraOPrograma)
{
    for (const char *tabela : {"slvHistorico", "slvHistoricoCobranca", "cntHistoricoNotificacao",
                               "ProArquivoProtocolo", "proHistorico", "proProtocolo", "segVisibilidadeFilial",
                               "segUsuarioGrupo", "segConexao", "segUsuarioBloqueioAvisos", "segUsuario"})
        sql(QString("DELETE FROM %1").arg(tabela));
    EXPECT_FALSE(Fazer_Login(*local, "admin", "x"));
    ASSERT_EQ(ui->mensagens.size(), 1u);
    EXPECT_EQ(ui->mensagens[0].texto,
              QString("AINDA NÃO EXISTEM USUÁRIOS CADASTRADOS NO SISTEMA!\r\rO programa será encerrado."));
    EXPECT_EQ(ui->mensagens[0].icone, IconeMensagem::Informacao);
    EXPECT_EQ(ui->codigoDeSaida, 0);
}

TEST_F(FazerLogin, ErroDoBancoViraMensagemInesperada)
{
    novoUsuario("duda", TGeral::GerarMD5("abc123"));
    sql("DROP TABLE segConexao");
    EXPECT_FALSE(Fazer_Login(*local, "duda", "abc123"));
    ASSERT_EQ(ui->mensagens.size(), 1u);
    EXPECT_TRUE(ui->mensagens[0].texto.startsWith("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\r\r"));
    EXPECT_FALSE(local->Logado);
}

TEST_F(FazerLogin, JanelaDoDia)
{
    struct Regra
    {
        const char *nome;
        int marcaQuarta;
        const char *inicio;
        const char *fim;
        bool isento;
        QTime esperadoInicio, esperadoFim;
        bool temHorario, diaComRegra;
    };
    const Regra regras[] = {
        {"quarta marcada", 1, "08:00", "18:30", false, QTime(8, 0), QTime(18, 30), true, true},
        {"inicio vazio", 1, "", "18:00", false, QTime(0, 0), QTime(18, 0), true, true},
        {"fim sem digitos", 1, "07:00", "  :  ", false, QTime(7, 0), QTime(23, 59), true, true},
        {"quarta nao marcada", 0, "08:00", "18:00", false, QTime(0, 0), QTime(23, 59, 59), true, false},
        {"isento", 1, "08:00", "18:00", true, QTime(0, 0), QTime(23, 59, 59), false, false},
    };
    for (const Regra &r : regras) {
        SCOPED_TRACE(r.nome);
        sql("DELETE FROM tbgHorarioDeTrabalho WHERE nmHorarioDeTrabalho = 'TESTE'");
        sql("INSERT INTO tbgHorarioDeTrabalho (nmHorarioDeTrabalho, flTerca, flQuarta, dsHoraIniTerca, "
            "dsHoraFimTerca, dsHoraIniQuarta, dsHoraFimQuarta) VALUES ('TESTE', 1, :q, '01:00', '02:00', :i, "
            ":f)",
            {{"q", r.marcaQuarta}, {"i", r.inicio}, {"f", r.fim}});
        const db::Dataset regra = dm->ADOConnection1.query(
            "SELECT * FROM tbgHorarioDeTrabalho WHERE nmHorarioDeTrabalho = 'TESTE'");
        const TJanelaExpediente janela = CalculaJanelaDoDia(regra, r.isento, T());
        EXPECT_EQ(janela.Inicio, QDateTime(T().date(), r.esperadoInicio));
        EXPECT_EQ(janela.Fim, QDateTime(T().date(), r.esperadoFim));
        EXPECT_EQ(janela.FuncionarioTemHorario, r.temHorario);
        EXPECT_EQ(janela.DiaComRegraDefinida, r.diaComRegra);
    }
    const TJanelaExpediente semRegra = CalculaJanelaDoDia(db::Dataset(), false, T());
    EXPECT_FALSE(semRegra.FuncionarioTemHorario);
}

TEST(GerarMD5, DigestoEmMaiusculasDoTextoEmAsciiComoNasTabelasCompartilhadas)
{
    struct Caso
    {
        const char *senha; // UTF-8
        const char *digesto;
    };
    const Caso casos[] = {
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"senhaé", "745FE4FD1B003E184FEE04143EDA9153"},       // MD5("senha?")
        {"ç", "D1457B72C3FB323A2671125AEF3EAB5D"},            // MD5("?"), not of the UTF-8 bytes
        {"ã", "D1457B72C3FB323A2671125AEF3EAB5D"},            // accented letters become interchangeable
        {"a\U0001F600b", "5C04ABB6B0CAB26B9DF5BAA55E1A21D7"}, // MD5("a??b"): one '?' per UTF-16 unit
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TGeral::GerarMD5(QString::fromUtf8(c.senha)), c.digesto) << c.senha;
}
