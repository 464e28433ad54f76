-- Our processor's saved state, and the forms hosts and preset files wrap it in. Plain Lua: nothing
-- here needs Ardour.
--
-- The block is "VC2!", the XML's byte count as 4 bytes little-endian, then the XML
--   <TBTape><PARAM id="heat" value="0.8"/>...</TBTape>
-- holding every parameter in its own units (dB, ms, amounts 0..1), possibly followed by a trailer.
local block = {}

function block.parameter_values (xml)
	local values = {}
	for attributes in xml:gmatch ("<PARAM (.-)/>") do
		local id = attributes:match ('id="(.-)"')
		local value = tonumber (attributes:match ('value="(.-)"'))
		if id and value then
			values[id] = value
		end
	end
	return values
end

-- The parameter values a block holds, or nil and why not. The byte count keeps a trailer out.
function block.values (bytes)
	if not bytes or #bytes < 8 or bytes:sub (1, 4) ~= "VC2!" then
		return nil, "no state block of ours"
	end
	local size = string.unpack ("<I4", bytes, 5)
	if 8 + size > #bytes then
		return nil, "the state block is cut short"
	end
	return block.parameter_values (bytes:sub (9, 8 + size))
end

-- Each character of a base64 alphabet with the six bits it stands for.
local function digit_values (alphabet)
	local values = {}
	for i = 1, #alphabet do
		values[alphabet:byte (i)] = i - 1
	end
	return values
end

-- Standard base64 (RFC 4648), as Ardour writes binary state into its session XML.
local base64_digit = digit_values ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

function block.decode_base64 (text)
	local bytes, pending, pending_bits = {}, 0, 0
	for i = 1, #text do
		local digit = base64_digit[text:byte (i)]
		if digit then
			pending = (pending << 6) | digit
			pending_bits = pending_bits + 6
			if pending_bits >= 8 then
				pending_bits = pending_bits - 8
				bytes[#bytes + 1] = string.char ((pending >> pending_bits) & 0xff)
				pending = pending & ((1 << pending_bits) - 1)
			end
		end
	end
	return table.concat (bytes)
end

-- The framework's own base64, which its LV2 state and our LV2 presets use: "<byte count>.<digits>",
-- digits from this alphabet, filling each byte from its lowest bit up.
local framework_base64_digit = digit_values (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+")

function block.decode_framework_base64 (text)
	local size, digits = (text or ""):match ("^(%d+)%.(.*)$")
	if not size then
		return nil
	end
	local bytes, pending, pending_bits = {}, 0, 0
	for i = 1, #digits do
		local digit = framework_base64_digit[digits:byte (i)]
		if digit then
			pending = pending | (digit << pending_bits)
			pending_bits = pending_bits + 6
			while pending_bits >= 8 do
				bytes[#bytes + 1] = string.char (pending & 0xff)
				pending = pending >> 8
				pending_bits = pending_bits - 8
			end
		end
	end
	return table.concat (bytes):sub (1, tonumber (size))
end

-- The component's state inside a VST3 preset container, the form of a .vstpreset file and of the
-- chunk Ardour keeps in its session: "VST3", version, 32-character class id, the offset of the
-- chunk list; the list is "List", an entry count, then per entry a 4-character id, offset and size.
function block.vst3_component_state (container)
	if not container or #container < 48 or container:sub (1, 4) ~= "VST3" then
		return nil
	end
	local list = string.unpack ("<i8", container, 41) + 1
	if container:sub (list, list + 3) ~= "List" then
		return nil
	end
	local count = string.unpack ("<I4", container, list + 4)
	for entry = 0, count - 1 do
		local at = list + 8 + entry * 20
		if container:sub (at, at + 3) == "Comp" then
			local offset, size = string.unpack ("<i8<i8", container, at + 4)
			return container:sub (offset + 1, offset + size)
		end
	end
	return nil
end

return block
