#pragma once

// An assessed activity as its result summary and the tab host see it: it can start again.
class AssessedActivity
{
public:
    // repeat true: newly drawn questions; false: the same questions, all answers cleared.
    virtual void backFromSummary(bool repeat) = 0;

protected:
    ~AssessedActivity() = default;
};
