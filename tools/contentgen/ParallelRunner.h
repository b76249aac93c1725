#pragma once

#include <QString>
#include <functional>

// Runs count independent jobs on up to threads worker threads. Each job writes only its own
// files, so the output does not depend on the order the jobs finish in. Gives the error of the
// lowest-numbered failed job, or nothing.
class ParallelRunner
{
public:
    static QString run(int count, int threads, const std::function<QString(int)>& job);
};
