// A doubly linked list with a stack on top. An element keeps its address while it moves within a
// list or between lists, which is the reason to choose this over std::vector.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fatal.h"

namespace quintor {

// Data and links share one node, and the list functions hand out pointers to it. Such a pointer
// holds until the element is removed or the list that then owns it is cleared or destroyed.
template <class T>
struct list_element {
    T data;
    list_element* next = nullptr;
    list_element* prev = nullptr;
};

// Owns its elements. A position is a pointer to an element; null stands for "none", and as the
// place to insert after, for the front.
template <class T>
class list_handle {
public:
    using element = list_element<T>;

    // Walks forwards, with T or const T as Value. A null `at` is the end. The step reads at->next,
    // so the element under the cursor must still exist when the loop moves on.
    template <class Value>
    struct cursor {
        element* at = nullptr;

        Value& operator*() const { return at->data; }
        void operator++() { at = at->next; }
        bool operator==(const cursor&) const = default;
    };

    list_handle() = default;
    // Starts empty and swaps, so the source is left as a valid empty list. Declaring the moves
    // also leaves the class without copies, so two handles cannot come to own the same elements.
    list_handle(list_handle&& other) noexcept { swap(other); }
    // The old elements of this list pass to `other` and live until that one is destroyed or
    // cleared.
    list_handle& operator=(list_handle&& other) noexcept {
        swap(other);
        return *this;
    }
    ~list_handle() {
        while (head != nullptr) delete std::exchange(head, head->next);
    }

    cursor<T> begin() { return {head}; }
    cursor<T> end() { return {}; }
    cursor<const T> begin() const { return {head}; }
    cursor<const T> end() const { return {}; }

    friend element* list_first(const list_handle& handle) { return handle.head; }
    friend element* list_last(const list_handle& handle) { return handle.tail; }
    friend std::size_t list_count(const list_handle& handle) { return handle.els; }
    friend bool list_is_empty(const list_handle& handle) { return handle.head == nullptr; }

    friend element* list_insert_after(list_handle& handle, element* position, T data) {
        return link(&handle, position, list_new_element(std::move(data)));
    }
    friend element* list_push_front(list_handle& handle, T data) {
        return list_insert_after(handle, nullptr, std::move(data));
    }
    friend element* list_push_back(list_handle& handle, T data) {
        return list_insert_after(handle, handle.tail, std::move(data));
    }

    // Moves el_from behind el_to. The two lists may be the same.
    friend element* list_move(list_handle& h_from, element* el_from, list_handle& h_to,
                              element* el_to) {
        // When both are the same element, unlinking it would take away the very place to insert
        // after. This happens when list_move_to_back is given the element that is already the
        // tail.
        if (el_from == nullptr || el_from == el_to) return el_from;
        // The unlinking is done before link looks at h_to, so within one list link sees the head
        // and the neighbours as they are without el_from.
        return link(&h_to, el_to, unlink(&h_from, el_from));
    }
    friend element* list_move_to_back(list_handle& h_from, element* el_from, list_handle& h_to) {
        return list_move(h_from, el_from, h_to, h_to.tail);
    }
    friend element* list_move_to_front(list_handle& h_from, element* el_from, list_handle& h_to) {
        return list_move(h_from, el_from, h_to, nullptr);
    }

    // False when there is nothing to remove.
    friend bool list_remove(list_handle& handle, element* position) {
        if (position == nullptr) return false;
        delete unlink(&handle, position);
        return true;
    }
    friend bool list_remove_first(list_handle& handle) { return list_remove(handle, handle.head); }
    friend bool list_remove_last(list_handle& handle) { return list_remove(handle, handle.tail); }
    // The assignment swaps the elements into the temporary, whose destructor deletes them at the
    // end of the statement.
    friend void list_clear(list_handle& handle) { handle = list_handle(); }

    // Relinks the elements of b one by one behind the tail of a, so their addresses stay valid and
    // b ends empty.
    friend list_handle list_concat(list_handle a, list_handle b) {
        while (!list_is_empty(b)) list_move_to_back(b, b.head, a);
        return a;
    }

private:
    static element* list_new_element(T data) { return new element{std::move(data)}; }

    static element* link(list_handle* handle, element* position, element* added) {
        // The slot that will point to the new element: the next of its predecessor, or head for
        // the front. If the slot is null, the position has to be the tail; in an empty list both
        // are null.
        element*& successor = position != nullptr ? position->next : handle->head;
        if (successor == nullptr) QUINTOR_ASSERT_IN("stack", handle->tail == position);
        added->prev = position;
        // The new element takes over the old successor as the slot turns to it. With X put after A
        // in A, B, A leads to X and X to B; the next step turns B's prev, or the tail, to X.
        added->next = std::exchange(successor, added);
        (added->next != nullptr ? added->next->prev : handle->tail) = added;
        ++handle->els;
        return added;
    }

    // Takes the element out without deleting it, so the caller must link or delete it. Its own
    // prev and next stay as they were until link overwrites them.
    static list_element<T>* unlink(list_handle* handle, list_element<T>* element) {
        // These checks cover the ends of the list. An element with two neighbours passes both, so
        // the caller must name the list that holds it, or the counts of two lists go wrong.
        if (element->prev == nullptr) QUINTOR_ASSERT_IN("stack", handle->head == element);
        if (element->next == nullptr) QUINTOR_ASSERT_IN("stack", handle->tail == element);
        (element->prev != nullptr ? element->prev->next : handle->head) = element->next;
        (element->next != nullptr ? element->next->prev : handle->tail) = element->prev;
        --handle->els;
        return element;
    }

    void swap(list_handle& other) {
        std::swap(head, other.head);
        std::swap(tail, other.tail);
        std::swap(els, other.els);
    }

    // In an empty list head and tail are null and els is 0. Past the ends, the first element's
    // prev and the last one's next are null.
    element* head = nullptr;
    element* tail = nullptr;
    std::size_t els = 0;
};

template <class T>
list_handle<T> list_new() {
    return {};
}

// Ends the list before its owner does.
template <class T>
void list_delete(list_handle<T>&& handle) {
    list_clear(handle);
}

template <class T>
list_element<T>* list_next(const list_element<T>* position) {
    return position != nullptr ? position->next : nullptr;
}

template <class T>
list_element<T>* list_prev(const list_element<T>* position) {
    return position != nullptr ? position->prev : nullptr;
}

// False when the list is empty. `visit` must not remove the element that it is given.
template <class T, class Visit>
bool list_for_each(list_handle<T>& handle, Visit visit) {
    for (T& data : handle) visit(data);
    return !list_is_empty(handle);
}

// compare(a, b) is negative when a comes first. Equal elements keep their order.
template <class T, class Compare>
void list_sort(list_handle<T>& handle, Compare compare) {
    // Sorts pointers and then relinks, so no T is moved or copied and pointers to elements stay
    // valid.
    std::vector<list_element<T>*> order;
    for (auto* at = list_first(handle); at != nullptr; at = at->next) order.push_back(at);
    QUINTOR_ASSERT_IN("stack", order.size() == list_count(handle));
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto* a, const auto* b) { return compare(a->data, b->data) < 0; });
    // After each element has gone to the back once, the list has the sorted order. C, A, B becomes
    // C, B, A, then C, A, B, then A, B, C.
    for (auto* at : order) list_move_to_back(handle, at, handle);
}

template <class T>
list_handle<T> stack_new() {
    return list_new<T>();
}

template <class T>
void stack_delete(list_handle<T>&& handle) {
    list_delete(std::move(handle));
}

template <class T>
void stack_push(list_handle<T>& handle, T data) {
    list_push_front(handle, std::move(data));
}

// The top is the front of the list. The value is returned as a copy, so T must be copyable.
template <class T>
std::optional<T> stack_top(const list_handle<T>& handle) {
    if (list_is_empty(handle)) return std::nullopt;
    return list_first(handle)->data;
}

template <class T>
std::optional<T> stack_pop(list_handle<T>& handle) {
    // The copy has to be taken first, since the removal deletes the element. On an empty stack the
    // result is empty and the removal does nothing.
    std::optional<T> top = stack_top(handle);
    list_remove_first(handle);
    return top;
}

}  // namespace quintor
