// Runs the benchmarks inside a QApplication, which the edit control needs,
// with documents in huge pages as the program keeps them.

#include "ui/memory/HugePages.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    keepDocumentsInHugePages();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
