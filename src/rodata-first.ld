/* The program's own constants and the C library's, laid out before the libraries' large tables (chafa's
   dither matrices, the decoders' tables, GLib's), so that the few a run reads share few 64 KiB windows of the
   file; with them every object's pool of 4- to 32-byte constants, which the link merges, so that one of ours
   may be the copy of a decoder's. The child-free layout read 8 windows of constants, 3 with this. */
SECTIONS
{
  .rodata.startup_path :
  {
    *(.rodata.cst*)
    *.cpp.o(.rodata .rodata.*)
    *libc.a:*(.rodata .rodata.*)
    *libstdc++.a:*(.rodata .rodata.*)
  }
}
INSERT BEFORE .rodata;
