#include "services/uLocal.h"

#include <QDate>

TLocal *Local = nullptr;

TConfiguracaoProduto TLocal::ConfiguracaoProduto()
{
    TConfiguracaoProduto produto;
    produto.Sistema = "SOLVENA";
    produto.nmSistema = "Solvena";
    produto.dsSistema = "Locação e Venda de Material Solvena";
    produto.CorSistema = 0x408000;
    produto.CorFontesLogin = 0x000000;
    produto.NomeDaPastaTemporaria = "Solvena";
    produto.Copyright = QString("Copyright © %1 Rerudovavid").arg(QDate::currentDate().year());
    produto.nnVersao1 = "1";
    produto.nnVersao2 = "0";
    produto.nnVersao3 = "7";
    produto.nnVersao4 = "6";
    return produto;
}

TLocal::TLocal(std::shared_ptr<InterfaceUsuario> interfaceUsuario)
    : TGeral(ConfiguracaoProduto(), std::move(interfaceUsuario))
{
}
