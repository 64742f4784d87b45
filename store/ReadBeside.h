#pragma once
// One large read split among read-only connections beside the connection that asks for it
// (CConnection::OpenReaderBeside), each reader on a thread of its own reading its share, say every
// nReaders-th item from its own number on. Where the connection cannot be read beside, or a reader
// fails, the caller reads everything on the connection itself, which then reports any fault of the
// store in its own words.

#include <functional>

class CConnection;

// Runs readShare(reader, nReader) for every nReader in [0, nReaders), side by side. True when every
// share was read. False when conn cannot be read beside (fewer than two readers, or inside a
// transaction) or a reader failed with a store error; what the shares filled is then not to be used.
// Any other error is raised.
bool ReadBeside(const CConnection& conn, int nReaders,
                const std::function<void(CConnection& reader, int nReader)>& readShare);
