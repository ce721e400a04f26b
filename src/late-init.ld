/* Two constructors that only the picture drawn with text needs are left out of the static program, and that
   picture runs them itself before its first chafa call (utils/picture/symbols.cpp): GLib's start-up (its
   tables, and the heap it takes for them) and libgcc's CPU probe, which chafa's SIMD code asks and whose CPUID
   instructions each leave a virtual machine. Run at every start, they cost the default display, which never
   calls either library, 4 % of its time and the child-free layout 18 % (0.84 to 0.99 ms a run, paired runs). */
SECTIONS
{
  /DISCARD/ : { *libglib-2.0.a:glib-init.c.o(.init_array) *libgcc.a:cpuinfo.o(.init_array.*) }
}
INSERT BEFORE .init_array;
