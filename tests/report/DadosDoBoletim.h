#pragma once

// The management bulletin's datasets and variables, with the names and columns its form hands the
// template, built in memory for the layout tests and the benchmark.

#include "db/Dataset.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <map>

namespace testsupport {

// The 22 datasets, empty but for Credito and Debito, which hold the one row a SUM over no lines gives.
class DadosDoBoletim
{
public:
    DadosDoBoletim()
    {
        const db::Column total{"Total", db::Type::Decimal, 2};
        const std::vector<db::Column> porNome = {{"nmDados"}, {"nmQtdDados"}, {"cdCor"}, total};
        for (const QString sufixo : {"", "Acumulado"}) {
            dados_["QtdNaoDevolvidos" + sufixo] =
                db::Dataset({{"nmDados"}, {"Qtd", db::Type::Integer}, {"nmQtdDados"}, {"cdCor"}});
            dados_["LocadoPeriodo" + sufixo] = db::Dataset({{"nmDados"}, {"cdCor"}, total});
            for (const QString nome : {"LocacaoInadimplencia", "VendaPeriodoDados", "VendasInadimplencia"})
                dados_[nome + sufixo] = db::Dataset(porNome);
            for (const QString nome :
                 {"VendaPeriodoTipo", "TipoAssociado", "TipoParticular", "TipoConsignado"})
                dados_[nome + sufixo] = db::Dataset({{"nmTipoVenda"}, total});
            dados_["Credito" + sufixo] = db::Dataset({{"Receita", db::Type::Decimal, 2}});
            dados_["Credito" + sufixo].addRow({db::Value()});
            dados_["Debito" + sufixo] = db::Dataset({{"Despesa", db::Type::Decimal, 2}});
            dados_["Debito" + sufixo].addRow({db::Value()});
        }
        variaveis_ = {{"Periodo", "Período: 01/2025 a 03/2025"},
                      {"Regional", "Regional: -- TODAS AS REGIONAIS --"},
                      {"Filial", "Filial : -- TODAS AS FILIAIS --"},
                      {"Resultado", "0"},
                      {"Porcentagem", "0%"},
                      {"ResultadoAcumulado", "0"},
                      {"PorcentagemAcumulado", "0%"},
                      {"Usuario", "MARIANA COSTA DE OLIVEIRA"},
                      {"Aplicacao", "Solvena - Versão 1.0.7.6"},
                      {"Copyright", "Copyright © NUSO"}};
    }

    db::Dataset &operator[](const QString &nome) { return dados_.at(nome); }
    void variavel(const QString &nome, const QString &valor) { variaveis_[nome] = valor; }

    // The template from the tree's Relatorios folder with every dataset and variable bound, printed at a
    // fixed time. False when the template does not load.
    bool vincula(report::Report &rep) const
    {
        rep = report::Report(report::TemplateLibrary(SOLVENA_SOURCE_DIR "/Relatorios"));
        if (!rep.loadTemplate("Boletim.fr3"))
            return false;
        for (const auto &[nome, conjunto] : dados_)
            rep.setDataset(nome, conjunto);
        for (auto it = variaveis_.begin(); it != variaveis_.end(); ++it)
            rep.setVariable(it.key(), it.value());
        rep.options().printTime = QDateTime(QDate(2025, 3, 14), QTime(9, 30));
        return true;
    }

private:
    std::map<QString, db::Dataset> dados_;
    report::Variables variaveis_;
};

} // namespace testsupport
