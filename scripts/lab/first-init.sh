#!/bin/busybox sh
# SPDX-License-Identifier: MIT
# The kernel lab guest's first init, in its initramfs with busybox, the modules and the job:
# loads the modules, mounts this machine's root read-only over 9p and switches to it, where
# the init named in /guest-init goes on.
b=/bin/busybox
$b mount -t proc proc /proc
$b mount -t sysfs sys /sys
$b mount -t devtmpfs dev /dev
for m in $($b cat /modules/order); do $b insmod "/modules/$m" || echo "kernel-lab: insmod $m failed"; done
$b mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=512000 hostroot /newroot \
  || { echo "kernel-lab: cannot mount the host's root"; $b poweroff -f; }
$b mount -t tmpfs -o mode=755 run /newroot/run
$b cp /job /newroot/run/velmorpe-lab-job
for d in dev proc sys; do $b mount --move "/$d" "/newroot/$d"; done
exec $b switch_root /newroot /bin/bash "$($b cat /guest-init)"
