#pragma once

// The report benchmarks' main case: "&Visualiza" on a shown report form up to the preview holding its
// pages, with the rows of its main dataset and the pages as counters.

#include "bench/ProgramaNoBancoEmbutido.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <functional>

template <class Formulario>
void medeVisualizacao(benchmark::State &state, ProgramaNoBancoEmbutido &programa,
                      const std::function<void(Formulario &)> &visualiza)
{
    Formulario f;
    f.show();
    for (auto _ : state) {
        programa.interface->relatorios.clear();
        visualiza(f);
        if (programa.interface->relatorios.size() != 1) {
            state.SkipWithError(programa.interface->textos().join('|').toStdString().c_str());
            break;
        }
    }
    state.counters["faturas"] = f.qryRelatorio.dataset().rowCount();
    state.counters["paginas"] =
        double(programa.interface->relatorios.empty() ? 0 : programa.interface->relatorios[0].paginas);
}
