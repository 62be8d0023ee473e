// GCC has no __try, so each word size speaks the system's exception protocol itself.
#include "os/guard.h"

#ifdef _WIN64

// The unwind data names the system's handler for C, with one scope that takes every exception (filter 1) and
// resumes at the label "crashed". Unwinding restores the callee-saved registers.
asm(R"(
    .text
    .globl zorGuardedCall
    .def zorGuardedCall; .scl 2; .type 32; .endef
    .seh_proc zorGuardedCall
zorGuardedCall:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq %rcx, %rax
    movq %rdx, %rcx
.Lbegin:
    call *%rax
    nop
.Lend:
    movl $1, %eax
    addq $40, %rsp
    ret
.Lcrashed:
    xorl %eax, %eax
    addq $40, %rsp
    ret
    .seh_handler __C_specific_handler, @except
    .seh_handlerdata
    .long 1
    .rva .Lbegin, .Lend
    .long 1
    .rva .Lcrashed
    .text
    .seh_endproc
)");

#else

// A registration record on the thread's exception list, below the saved registers. The handler lets the
// frames above it unwind and then continues on the record's own stack.
asm(R"(
    .text
    .globl _zorGuardedCall
    .def _zorGuardedCall; .scl 2; .type 32; .endef
_zorGuardedCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $Lhandler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 32(%esp)          # context
    call *32(%esp)          # work
    addl $4, %esp
    movl $1, %eax
Lleave:
    popl %fs:0
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

Lhandler:
    movl 4(%esp), %ecx      # the exception record
    testl $6, 4(%ecx)       # somebody else is unwinding through this frame
    jz Lcatch
    movl $1, %eax           # ExceptionContinueSearch
    ret
Lcatch:
    movl 8(%esp), %edx      # the registration record
    pushl %edx              # kept here: RtlUnwind preserves no register
    pushl $0
    pushl %ecx
    pushl $Lunwound
    pushl %edx
    call _RtlUnwind@16
Lunwound:
    movl (%esp), %esp
    emms                    # the work may have left values in the x87 or MMX registers
    cld
    xorl %eax, %eax
    jmp Lleave
)");

#endif

extern "C" int zorGuardedCall(void (*work)(void*), void* context);

namespace zor::os {

bool runGuarded(void (*work)(void*), void* context) {
    return zorGuardedCall(work, context) != 0;
}

}  // namespace zor::os
