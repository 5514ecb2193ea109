/*
 * Builds the shared fixture for tests that print payment documents. The constructor signs a user
 * into the shared session state and connects the dialog script; the helpers then insert or update
 * rows through the fixture's one connection and return database keys for the test to pass on. A
 * test usually creates its rentals or sales first, scripts the finder with escolhe, shows its form
 * with mostra, and then reads the outcome back from the history table or from the last report
 * recorded by the interface.
 */
#pragma once

// What the tests of the payment receipt and booklet share: rentals and sales with their invoices on the
// demo data, the branches and pictures the booklet reads, and the rental-or-sale finder as a person
// picks a record in it.

#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

namespace testsupport {

// The constructor and helpers are protected, so a test fixture has to derive from this class to
// use them.
class ImpressaoDePagamento : public DemoDataModule
{
protected:
    // The session fields are filled here, before a test body runs, because paga later reads
    // local->idUsuario. The dialog script is still empty when it is handed over; escolhe adds its
    // entries afterwards.
    ImpressaoDePagamento()
    {
        QApplication::setApplicationDisplayName("Solvena");
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Implantacao.siteDoGrupo = "www.grupo.exemplo";
        roteirizaDialogos(*interface, noDialogo);
    }

    // Reads the first column of the first row and ignores the rest. No row gives 0, so a misspelt
    // name in a lookup shows up as key 0 and not as an error here.
    int id(const QString &sql, const db::Params &params = {})
    {
        const db::Dataset linhas = connection().query(sql, params);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    int rua() { return id("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'RUA T-30'"); }

    // A branch with its own key (the booklet tells the cemetery's 91 and 95 apart), on RUA T-30.
    int filial(int idFilial)
    {
        // SQL Server accepts an explicit identity value only while this setting is on, and a
        // session can have it on for just one table at a time, so it is switched off straight
        // after the insert.
        connection().execute("SET IDENTITY_INSERT dbo.tbgFilial ON");
        // The company, region and administrative branch are copied from FILIAL CENTRO. If that row
        // is absent the SELECT inserts nothing, yet the method still returns idFilial.
        connection().execute(
            "INSERT INTO dbo.tbgFilial (idFilial, nmFilial, idEmpresa, idRegional, "
            "idFilialAdministrativa, idLogradouro, nnEndereco) "
            "SELECT :id, 'FILIAL ' + CAST(:id AS VARCHAR(10)), idEmpresa, idRegional, "
            "idFilialAdministrativa, :rua, '100' FROM dbo.tbgFilial WHERE nmFilial = 'FILIAL CENTRO'",
            {{"id", idFilial}, {"rua", rua()}});
        connection().execute("SET IDENTITY_INSERT dbo.tbgFilial OFF");
        return idFilial;
    }

    // A picture of one colour, as the booklet reads it from tbgimagem.
    static QByteArray figura(Qt::GlobalColor cor)
    {
        // Encoded as PNG, which is lossless, so the fill colour can be recognised exactly after
        // decoding.
        QImage imagem(8, 4, QImage::Format_RGB32);
        imagem.fill(cor);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        return bytes;
    }

    // Pictures 14 (the funeral home) and 18 (the cemetery), replacing any the data has.
    void figuras()
    {
        // Rows with these keys must go first, so that a lookup by idImagem finds only the picture
        // inserted below. The two colours differ so that a test can tell which one was used.
        connection().execute("DELETE FROM dbo.tbgimagem WHERE idImagem IN (14, 18)");
        for (const auto &[idImagem, cor] : {std::pair{14, Qt::blue}, std::pair{18, Qt::darkGreen}})
            connection().execute(
                "INSERT INTO dbo.tbgimagem (idImagem, dsImagem, imagem) VALUES (:id, :ds, :img)",
                {{"id", idImagem}, {"ds", "FIGURA"}, {"img", figura(cor)}});
    }

    // An open rental numbered cdLocacao of contract 10231, requested by ANTÔNIO at RUA T-30, 51.
    int locacao(int cdLocacao, int idFilial = 0)
    {
        db::Connection &c = connection();
        const int centro = branchId(c, "FILIAL CENTRO");
        // The number is worked into the asset tag and the place name to keep them distinct per
        // rental: 501 gives PAG-501 and DEPÓSITO PAG-501.
        const QString tombamento = "PAG-" + QString::number(cdLocacao);
        // The item is placed at FILIAL CENTRO even when idFilial names another branch; that
        // argument changes only the rental's own branch, and 0 means FILIAL CENTRO there too.
        const int item = addItemAtPlace(c, addItem(c, "CADEIRA DE RODAS", tombamento),
                                        addPlace(c, "DEPÓSITO " + tombamento, centro));
        const int idLocacao =
            addRental(c, {.idContrato = id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"),
                          .idItemLocal = item,
                          .idPessoaSolicitante =
                              id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ANTÔNIO SOUZA LIMA'"),
                          .idFilial = idFilial ? idFilial : centro});
        // The number and the requester's address are written after addRental, since the row is
        // found by the idLocacao it returned.
        c.execute("UPDATE slvLocacao SET cdLocacao = :cd, idLogradouroSolicitante = :rua, "
                  "nnEnderecoSolicitante = '51', dsComplementoEndSolicitante = 'QD 2', "
                  "dsPontoRefEndSolicitante = 'PERTO DA PRAÇA', cdTelefoneSolicitante = '(62) 3241-0000', "
                  "dsObs = 'LIGAR ANTES' WHERE idLocacao = :id",
                  {{"cd", cdLocacao}, {"rua", rua()}, {"id", idLocacao}});
        // This is the row key, not cdLocacao: historico expects this key, while escolhe types the
        // number.
        return idLocacao;
    }

    // A sale to ANTÔNIO, of contract 10231 or private (idContrato 0).
    int venda(int idContrato)
    {
        const int idVenda = addSale(
            connection(),
            {.idContrato = idContrato,
             .idPessoaCompra = id("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'ANTÔNIO SOUZA LIMA'"),
             .idFilial = branchId(connection(), "FILIAL CENTRO")});
        connection().execute("UPDATE slvVenda SET idLogradouro = :rua, nnEndereco = '7' WHERE idVenda = :id",
                             {{"rua", rua()}, {"id", idVenda}});
        return idVenda;
    }

    // Gives 0 if the contract is absent, which venda would take as a private sale.
    int contrato10231() { return id("SELECT idContrato FROM cntContrato WHERE cdContrato = 10231"); }

    // Marks an invoice as paid by the signed-in user at FILIAL CENTRO. The amount travels as text
    // with a decimal point, such as "150.00", and is cast in SQL to avoid binary rounding; quando
    // must follow yyyy-MM-dd HH:mm to parse.
    void paga(int idFatura, const QString &valor, const QString &quando = "2025-03-10 09:00")
    {
        connection().execute("UPDATE cntFatura SET dtPago = :quando, vlPago = CAST(:valor AS DECIMAL(18,2)), "
                             "idPessoaBaixa = :usuario, idFilialBaixa = :filial WHERE idFatura = :id",
                             {{"quando", QDateTime::fromString(quando, "yyyy-MM-dd HH:mm")},
                              {"valor", valor},
                              {"usuario", local->idUsuario},
                              {"filial", branchId(connection(), "FILIAL CENTRO")},
                              {"id", idFatura}});
    }

    // Ordered by key so that a test can compare the entries as a sequence; a rental without
    // history gives an empty list.
    QStringList historico(int idLocacao)
    {
        QStringList linhas;
        const db::Dataset dados = connection().query(
            "SELECT dsHistorico FROM slvHistorico WHERE idLocacao = :id ORDER BY idHistorico",
            {{"id", idLocacao}});
        for (int i = 0; i < dados.rowCount(); ++i)
            linhas << dados.value(i, 0).toString();
        return linhas;
    }

    // Counts the history of all rentals together, so compare it before and after an action.
    int linhasDeHistorico() { return id("SELECT COUNT(*) FROM slvHistorico"); }

    // The finder as a person picks the rental (0) or sale (1) of that number; Cancel when unset.
    void escolhe(int tipo, int codigo)
    {
        // Nothing opens here: the steps are stored under the dialog's class name and run later,
        // hence the capture by value. The static_cast relies on that key matching the real type.
        noDialogo["TfrmLocalizaVendaLocacao"] = [tipo, codigo](QDialog &d) {
            auto &l = static_cast<TfrmLocalizaVendaLocacao &>(d);
            QApplication::setActiveWindow(&d);
            // EXPECT is used because ASSERT needs a function returning void, and this lambda
            // returns the dialog result.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            l.rgSolvena->setItemIndex(tipo);
            digita(l.EdtTextoLocaliza, QString::number(codigo));
            // The first Return goes to the search text and the second to the grid, to pick the
            // record found. The kind has to be set before the search.
            QTest::keyClick(l.EdtTextoLocaliza, Qt::Key_Return);
            QTest::keyClick(l.dbg, Qt::Key_Return);
            return d.result();
        };
    }

    // The window must be active before simulated keys and focus behave as for a user. A failed
    // ASSERT leaves only this method, so the calling test carries on unless it checks for the
    // failure.
    template <class Formulario> void mostra(Formulario &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    QString ultimoDocumento() const
    {
        // The emptiness check matters because back() on an empty container is undefined; an empty
        // string therefore also stands for no report yet.
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    // Kept as a member so that it lives as long as the fixture and escolhe can add to it during
    // the test.
    RoteiroDeDialogos noDialogo;
};

} // namespace testsupport
