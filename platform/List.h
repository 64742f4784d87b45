/*
 * Copies each added value into a heap node linked both ways, and hands out the node's own address
 * as the POSITION that callers keep. The two end pointers and the count change together: an empty
 * list has both ends null and a count of 0, otherwise the head has no pPrev and the tail no pNext.
 * Inserting beside an end goes through AddHead or AddTail, and taking out one element goes through
 * RemoveAt. A position therefore stays usable while other elements come and go, until its own node
 * is deleted.
 */
#pragma once
// CList: a doubly linked list iterated by POSITION, with the framework list's semantics:
// GetNext/GetPrev return the element at the position and move the position on (to null at the end).
// Pointers stored in it are not owned.

#include "platform/Types.h"

#include <cassert>
#include <cstddef>

template <class TYPE, class ARG_TYPE = const TYPE&> class CList
{
    // The base type lets a CNode* be returned as a POSITION without a cast; Node() casts it back.
    struct CNode : __POSITION
    {
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data;
        explicit CNode(ARG_TYPE value) : data(value) {}
    };

public:
    CList() = default;
    CList(const CList& other) { AddTail(other); }
    CList& operator=(const CList& other)
    {
        // Without this test, assigning a list to itself would empty it before the copy began.
        if (this != &other)
        {
            RemoveAll();
            AddTail(other);
        }
        return *this;
    }
    virtual ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty: the null end pointer would trip the assert in Node().
    TYPE& GetHead() { return Node(m_pHead)->data; }
    const TYPE& GetHead() const { return Node(m_pHead)->data; }
    TYPE& GetTail() { return Node(m_pTail)->data; }
    const TYPE& GetTail() const { return Node(m_pTail)->data; }

    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }

    // The position moves on before the element is returned, so a loop can save the old position,
    // call GetNext and then pass the saved one to RemoveAt without losing its place.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = p->pNext;
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = p->pNext;
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = p->pPrev;
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = p->pPrev;
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }

    POSITION AddHead(ARG_TYPE newElement)
    {
        CNode* p = new CNode(newElement);
        p->pNext = m_pHead;
        if (m_pHead)
            m_pHead->pPrev = p;
        else
            m_pTail = p;
        m_pHead = p;
        ++m_nCount;
        return p;
    }
    POSITION AddTail(ARG_TYPE newElement)
    {
        CNode* p = new CNode(newElement);
        p->pPrev = m_pTail;
        if (m_pTail)
            m_pTail->pNext = p;
        else
            m_pHead = p;
        m_pTail = p;
        ++m_nCount;
        return p;
    }
    void AddTail(const CList& other)
    {
        for (CNode* p = other.m_pHead; p; p = p->pNext)
            AddTail(p->data);
    }
    // A null position appends. The tail also goes to AddTail, because it has no successor to
    // relink and m_pTail has to move.
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddTail(newElement);
        CNode* at = Node(position);
        if (at == m_pTail)
            return AddTail(newElement);
        CNode* p = new CNode(newElement);
        p->pPrev = at;
        // The old successor is needed here and in the next step, so at->pNext is overwritten last.
        p->pNext = at->pNext;
        at->pNext->pPrev = p;
        at->pNext = p;
        ++m_nCount;
        return p;
    }
    // Mirror of InsertAfter: a null position or the head goes to AddHead, which moves m_pHead.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddHead(newElement);
        CNode* at = Node(position);
        if (at == m_pHead)
            return AddHead(newElement);
        CNode* p = new CNode(newElement);
        p->pNext = at;
        p->pPrev = at->pPrev;
        at->pPrev->pNext = p;
        at->pPrev = p;
        ++m_nCount;
        return p;
    }

    // The value is copied out first because RemoveAt deletes the node that holds it.
    TYPE RemoveHead()
    {
        CNode* p = Node(m_pHead);
        TYPE value = p->data;
        RemoveAt(p);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* p = Node(m_pTail);
        TYPE value = p->data;
        RemoveAt(p);
        return value;
    }
    // The position must belong to this list, since a missing neighbour makes this list's own end
    // pointer move. Removing B from A, B, C links A to C; removing a sole element sets both ends
    // to null.
    void RemoveAt(POSITION position)
    {
        CNode* p = Node(position);
        if (p->pPrev)
            p->pPrev->pNext = p->pNext;
        else
            m_pHead = p->pNext;
        if (p->pNext)
            p->pNext->pPrev = p->pPrev;
        else
            m_pTail = p->pPrev;
        delete p;
        --m_nCount;
    }
    void RemoveAll()
    {
        CNode* p = m_pHead;
        while (p)
        {
            // The successor is read before the delete, after which p may no longer be followed.
            CNode* next = p->pNext;
            delete p;
            p = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
    }

    // The position of the first element equal to searchValue at or after startAfter's successor.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // Passing the previous result as startAfter continues the search behind it, so repeated
        // calls visit successive matches until null comes back.
        CNode* p = startAfter ? Node(startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext)
            if (p->data == searchValue)
                return p;
        return nullptr;
    }
    // Walks from the head, so the cost grows with the index: index 0 takes no step, index 2 takes
    // two. An index outside the list gives null.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return p;
    }

private:
    static CNode* Node(POSITION pos)
    {
        assert(pos != nullptr);
        return static_cast<CNode*>(pos);
    }
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};
