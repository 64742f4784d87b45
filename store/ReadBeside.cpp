/*
 * Splits one read over several workers, each with a connection of its own, and tells whether all
 * shares succeeded. False means that the shares never started or that at least one met a store
 * error, so whatever the others delivered may be incomplete.
 */
#include "store/ReadBeside.h"

#include "engine/YieldJobs.h"
#include "platform/data/Connection.h"
#include "platform/data/StoreError.h"

#include <exception>
#include <vector>

bool ReadBeside(const CConnection& conn, int nReaders,
                const std::function<void(CConnection& reader, int nReader)>& readShare)
{
    if (nReaders < 2 || !conn.CanReadBeside())
        return false;
    // Errors come back to this thread: one raised on a worker would end the program.
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(nReaders));
    RunYieldJobs(nReaders, nReaders,
                 [&](int nReader)
                 {
                     try
                     {
                         CConnection reader;
                         conn.OpenReaderBeside(reader);
                         readShare(reader, nReader);
                     }
                     catch (...)
                     {
                         // Each worker writes just the slot of its own number, so the vector needs
                         // no lock.
                         errors[static_cast<std::size_t>(nReader)] = std::current_exception();
                     }
                 });
    bool bRead = true;
    for (const std::exception_ptr& error : errors)
        if (error)
        {
            // A store error turns into false; any other exception leaves the function from here,
            // the lowest reader number first.
            try
            {
                std::rethrow_exception(error);
            }
            catch (const CStoreError&)
            {
                bRead = false;
            }
        }
    return bRead;
}
