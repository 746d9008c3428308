#pragma once

// Keeps a long-running program's memory close to what it uses. The C
// library's defaults favour speed over memory: every thread that allocates
// may get an allocation arena of its own (up to eight per core), and a large
// buffer, once freed, raises the size from which buffers are mapped apart,
// so that later recordings, MP3s and page data are taken from the heap and
// stay with the process after they are freed. On a classroom PC with 4 GB
// that holds the exam beside its desktop, the exam client and the browser's
// helper processes use two arenas and give buffers of 128 KiB or more back
// to the system when they are freed.
//
// The exam client takes the second part only once it has started: while it
// starts, the browser engine allocates and frees many window-sized buffers,
// and a buffer mapped apart is cleared page by page by the system each time
// again, which made the start noticeably slower.

namespace process {

// Applies the two arenas to this process, and the whole compact heap to the
// processes it starts from now on (through the environment, where a value
// set from outside stays). Call first thing in main, before any thread
// starts.
void UseCompactHeap();

// From now on this process, too, gives large buffers back when they are
// freed, and the top of its heap once enough lies free there. The free
// memory inside the heap is not walked and given back at once: the C
// library holds an arena while it walks it (a tenth of a second and more on
// a busy machine), and the window's thread, which calls this at the page's
// first message and allocates from that arena, waited for it there.
void CompactHeapFromNowOn();

}  // namespace process
