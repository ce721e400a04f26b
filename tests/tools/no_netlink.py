#!/usr/bin/python3
# Runs a command where netlink sockets are refused (socket(AF_NETLINK, ...) fails with EACCES), as a seccomp
# filter of a sandbox refuses them; everything else is allowed. x86-64 only.
# usage: no_netlink.py COMMAND [ARGS...]
import ctypes
import os
import platform
import struct
import sys

if platform.machine() != "x86_64":
    sys.exit("no_netlink.py: the filter is written for x86-64 system calls")

AUDIT_ARCH_X86_64 = 0xC000003E
NR_SOCKET = 41
AF_NETLINK = 16
EACCES = 13
LD_ABS, JEQ, RET = 0x20, 0x15, 0x06
RET_ALLOW, RET_ERRNO = 0x7FFF0000, 0x00050000
program = [
    (LD_ABS, 0, 0, 4),  # seccomp_data.arch
    (JEQ, 0, 5, AUDIT_ARCH_X86_64),
    (LD_ABS, 0, 0, 0),  # seccomp_data.nr
    (JEQ, 0, 3, NR_SOCKET),
    (LD_ABS, 0, 0, 16),  # the low half of args[0], the family
    (JEQ, 0, 1, AF_NETLINK),
    (RET, 0, 0, RET_ERRNO | EACCES),
    (RET, 0, 0, RET_ALLOW),
]
code = b"".join(struct.pack("HBBI", *insn) for insn in program)
filters = ctypes.create_string_buffer(code)


class SockFprog(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]


prog = SockFprog(len(program), ctypes.addressof(filters))
libc = ctypes.CDLL(None, use_errno=True)
PR_SET_NO_NEW_PRIVS, PR_SET_SECCOMP, SECCOMP_MODE_FILTER = 38, 22, 2
if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 or \
        libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.byref(prog), 0, 0) != 0:
    sys.exit("no_netlink.py: seccomp: " + os.strerror(ctypes.get_errno()))
os.execvp(sys.argv[1], sys.argv[1:])
