#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Brings a VELMOR-PE board to a configuration with velmorpe-tool apply."""

import json

from ansible.module_utils.basic import AnsibleModule

DOCUMENTATION = r"""
module: velmorpe_board
short_description: Bring a VELMOR-PE board to a configuration
description:
  - Runs C(velmorpe-tool apply), which writes only the registers that differ and reads them back.
  - Reports C(changed) only when registers were written (in check mode, when they would be).
  - In diff mode, C(before) and C(after) hold the entries and options that differ, one per line,
    as the board holds them and as the file has them.
options:
  src:
    description: The configuration on the managed host, a .VPE file or a .json file in the text form.
    type: path
    required: true
  serial:
    description: The board's serial number, as C(velmorpe-tool list) shows it. The first board when left out.
    type: str
  tool:
    description: The velmorpe-tool program to run.
    type: str
    default: velmorpe-tool
"""

EXAMPLES = r"""
- name: The cabinet's board holds its configuration
  velmorpe_board:
    src: /etc/velmorpe/cabinet.VPE
    serial: "{{ velmorpe_serial }}"
"""

RETURN = r"""
unit: {description: The board's unit index, type: int, returned: success}
serial: {description: The board's serial number, type: str, returned: success}
registers: {description: The registers written (or that would be), type: list, returned: success}
verified: {description: Whether the board was seen to hold the configuration, type: bool, returned: success}
"""


def lines(differences, side):
    return "".join("%s: %s\n" % (d["item"], d[side]) for d in differences)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            src=dict(type="path", required=True),
            serial=dict(type="str"),
            tool=dict(type="str", default="velmorpe-tool"),
        ),
        supports_check_mode=True,
    )
    args = [module.params["tool"], "apply", module.params["src"], "--json", "--diff"]
    if module.params["serial"]:
        args += ["--board", module.params["serial"]]
    if module.check_mode:
        args.append("--check")
    try:
        rc, out, err = module.run_command(args)
    except OSError as error:
        module.fail_json(msg="cannot run %s: %s" % (module.params["tool"], error))
    try:
        result = json.loads(out)
    except ValueError:
        module.fail_json(msg=err.strip() or "velmorpe-tool printed no result", rc=rc, stderr=err)
    if rc != 0 or "error" in result:
        module.fail_json(msg=result.get("error", err.strip()), rc=rc, stderr=err)
    differences = result.pop("differences", [])
    report = dict(result, changed=result["changed"], rc=rc)
    if module._diff:
        report["diff"] = dict(
            before=lines(differences, "board"),
            after=lines(differences, "file"),
            before_header="board %s" % result.get("serial"),
            after_header=result.get("config"),
        )
    module.exit_json(**report)


if __name__ == "__main__":
    main()
