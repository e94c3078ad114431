// The shared library's own translation unit: everything it exports comes from the kernel archive,
// linked whole so that no exported interface function is dropped.
