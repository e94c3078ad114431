#ifndef TOLVANE_IO_H
#define TOLVANE_IO_H

/*
 * Object records: the stable, versioned text of one curve or surface, exact in every value, that
 * reads back into an object of the same kind with the same values. An object built on others
 * carries them whole inside its record. A G2 multi-patch surface's record holds its curve network
 * (nodes, and each curve whole with its end nodes) and is read back by building the surface again
 * over it, which gives the same patches. Included by tolvane.h.
 *
 * write_object_record: the record of the curve or surface `handle`. Returns the record's length
 * (without the terminating zero) and copies the record into buffer only when size exceeds it, so
 * a call with a null buffer or a size of 0 asks for the length. -1 for a handle that names no
 * curve or surface; -2 for an object the record cannot hold yet (a kind without a record, a value
 * that is not finite), a record too long for an int or another failure; the last error says why.
 *
 * read_object_record: a new curve or surface from a record (zero-terminated text). Returns its
 * handle, from the curve or surface counter, and sets *out_is_surface (when not null) to 1 for a
 * surface (a multi-patch surface among them: its number is one of the surface counter's, and the
 * multi-patch functions take it), 0 for a curve. -1 for a null text or a record that is malformed, of a later version or
 * refused by the object's class; the last error says why, and nothing is stored.
 */

TOLVANE_API int write_object_record(int handle, char* buffer, int size);
TOLVANE_API int read_object_record(const char* record, int* out_is_surface);

#endif /* TOLVANE_IO_H */
