#pragma once
// Whoever owes the shop the price of a service under way (a customer sent to a chair): what a
// level change now would leave unpaid.

class PendingPayment {
public:
    virtual bool OwesPayment() const = 0;
    // The price it would pay; meaningful while it owes.
    virtual int OwedPayment() const = 0;

protected:
    ~PendingPayment() = default;
};
