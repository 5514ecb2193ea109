#include "services/uLocal.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QPushButton *botao(QWidget *pai, const char *nome, int tag, bool habilitado = true)
{
    auto *b = new QPushButton(nome, pai);
    b->setObjectName(nome);
    b->setProperty("Tag", tag);
    b->setEnabled(habilitado);
    return b;
}

struct Janela
{
    QMainWindow janela;
    QPushButton *concedido = botao(&janela, "concedido", 1001);
    QPushButton *negado = botao(&janela, "negado", 1002); // granted by one group, denied by another
    QPushButton *soNegado = botao(&janela, "soNegado", 1003);
    QPushButton *nenhum = botao(&janela, "nenhum", 1004);
    QPushButton *livre = botao(&janela, "livre", 0, false);   // designed disabled, no code
    QPushButton *semTag = new QPushButton("semTag", &janela); // never touched
    QAction *acao = new QAction("acao", &janela);
    QDialog *filho = new QDialog(&janela);
    QPushButton *dentroDoFilho = botao(filho, "dentroDoFilho", 1001, false);

    Janela()
    {
        acao->setProperty("Tag", 1001);
        acao->setEnabled(false);
        semTag->setEnabled(false);
        janela.menuBar()->setProperty("Tag", -1);
    }
};

std::unique_ptr<TLocal> usuario(const QString &nome, int id)
{
    auto local = std::make_unique<TLocal>(nullptr);
    local->Nome = nome;
    local->idUsuario = id;
    local->Permissoes = {"1001", "1002", "1001"};
    local->Negacoes = {"1002", "1003"};
    return local;
}

} // namespace

TEST(Permissoes, ARegraNegacaoVenceETagZeroSempreLivre)
{
    const auto local = usuario("ANA", 5);
    EXPECT_TRUE(local->Permitido(0));
    EXPECT_TRUE(local->Permitido(1001));
    EXPECT_FALSE(local->Permitido(1002));
    EXPECT_FALSE(local->Permitido(1003));
    EXPECT_FALSE(local->Permitido(1004));
}

TEST(Permissoes, DesabilitaOperacoesAplicaARegraAosItensMarcados)
{
    Janela j;
    usuario("ANA", 5)->DesabilitaOperacoes(&j.janela);
    EXPECT_TRUE(j.concedido->isEnabled());
    EXPECT_FALSE(j.negado->isEnabled());
    EXPECT_FALSE(j.soNegado->isEnabled());
    EXPECT_FALSE(j.nenhum->isEnabled());
    EXPECT_TRUE(j.livre->isEnabled());
    EXPECT_FALSE(j.semTag->isEnabled());
    EXPECT_TRUE(j.acao->isEnabled());
    EXPECT_FALSE(j.dentroDoFilho->isEnabled());   // another form's controls are its own business
    EXPECT_TRUE(j.janela.menuBar()->isEnabled()); // the main menu itself is not an item
}

TEST(Permissoes, AcessoTotalEUsuarioZeroDeixamTudoQueTemCodigoDesabilitado)
{
    for (const auto &[nome, id] : {std::pair<QString, int>{"ACESSO TOTAL", 5}, {"ANA", 0}}) {
        Janela j;
        usuario(nome, id)->DesabilitaOperacoes(&j.janela);
        EXPECT_FALSE(j.concedido->isEnabled()) << nome.toStdString() << id;
        EXPECT_FALSE(j.acao->isEnabled());
        EXPECT_FALSE(j.livre->isEnabled()); // items with Tag 0 keep their designed state
    }
}
