#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QCoroTask>

// Runs a coroutine to its end on a local event loop and returns its result,
// rethrowing what it threw. QCoro 0.8's waitFor never returns when the task
// throws, so the task is wrapped to catch first.
template <typename T> T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &caught) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
            } catch (...) {
                caught = std::current_exception();
            }
        };
        QCoro::waitFor(guarded(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        auto guarded = [](QCoro::Task<T> inner,
                          std::exception_ptr &caught) -> QCoro::Task<std::optional<T>> {
            try {
                co_return co_await std::move(inner);
            } catch (...) {
                caught = std::current_exception();
                co_return std::nullopt;
            }
        };
        std::optional<T> result = QCoro::waitFor(guarded(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}
