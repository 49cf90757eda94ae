#include <benchmark/benchmark.h>

#include <QGuiApplication>

// Benchmarks that draw need a GUI application (fonts); the offscreen platform is enough.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
