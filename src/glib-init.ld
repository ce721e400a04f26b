/* GLib's constructor is left out of the static program, and the picture drawn with text runs GLib's start-up
   itself before its first call (utils/picture/symbols.cpp). Run at every start, the constructor's tables and
   the heap it takes for them are pages that every run touched, also the default display, which never calls
   GLib: with it the default display took 1.04 times as long as before libchafa and 41 page faults against 34;
   without it 1.02 to 1.03 times and 36 (paired runs, 1,000 each). */
SECTIONS
{
  /DISCARD/ : { *libglib-2.0.a:glib-init.c.o(.init_array) }
}
INSERT BEFORE .init_array;
