#pragma once
// Whoever holds a customer as the selection (the player's controller): told when a customer runs
// out of patience, so a leaving customer is no longer selected.

class CustomerController;

class CustomerSelection {
public:
    virtual void CustomerLeaves(const CustomerController& customer) = 0;

protected:
    ~CustomerSelection() = default;
};
