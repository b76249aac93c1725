#pragma once

// What owns an Alert: it hears which button was pressed, then removes the dialog and acts.
class AlertOwner
{
public:
    // true for the submit or exit button, false for the cancel button.
    virtual void closeAlertBox(bool confirmed) = 0;

protected:
    ~AlertOwner() = default;
};
