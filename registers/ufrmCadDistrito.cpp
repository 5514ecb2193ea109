#include "registers/ufrmCadDistrito.h"

#include <QComboBox>

TfrmCadDistrito::TfrmCadDistrito(QWidget *parent) : TfrmCadNaCidade("Distrito", parent)
{
    setWindowTitle("Cadastro de Distritos");
    cmbLocalizaPor->addItems({"Distrito", "Cidade"});
    DeclaraProcedimentos("dbo.SPItbgDistrito", "dbo.SPUtbgDistrito", "dbo.SPDtbgDistrito", "@idDistrito",
                         db::ParamDirection::InOut);
}

void TfrmCadDistrito::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    CompletaQry(
        *this,
        QString("SELECT %1 D.idDistrito, C.nmCidade, D.nmDistrito, D.idCidade, D.flHomologado, "
                "D.nmDistrito AS 'Distrito', C.nmCidade AS 'Cidade', E.sgEstado AS 'Estado', "
                "CASE D.flHomologado WHEN 1 THEN 'True' ELSE 'False' END AS 'Homologado' FROM %2 D "
                "INNER JOIN %3 C ON C.idCidade = D.idCidade INNER JOIN %4 E ON E.idEstado = C.idEstado")
            .arg(GetOp() == TOperacao::l ? "" : "TOP 100", TabelaNoBanco("tbgDistrito"),
                 TabelaNoBanco("tbgCidade"), TabelaNoBanco("tbgEstado")),
        "D.idDistrito", {{"D.nmDistrito LIKE :texto"}, {"C.nmCidade LIKE :texto"}},
        "C.nmCidade, D.nmDistrito", PreencherCampos);
}
